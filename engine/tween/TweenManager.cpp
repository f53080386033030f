/*
 * Keeps the list of registered tweens and moves the top-level ones forward once per frame. Kill
 * and Complete only change a tween's state; the sweep at the end of the update drops ended tweens
 * from the list and fires the OnKill calls still due. Nested tweens are skipped by the update and
 * leave the list in the sweep, since their sequence drives them.
 */
#include "engine/tween/TweenManager.h"

#include <algorithm>
#include <functional>

#include "engine/core/Runtime.h"
#include "engine/tween/Sequence.h"

namespace Engine {

TweenManager::TweenManager(Runtime& runtime) : _runtime(runtime) {
  _update = _runtime.AddSystem(FrameSystem::Tweens, [this] { Update(); });
}

TweenManager::~TweenManager() = default;

void TweenManager::Register(std::shared_ptr<Tween> tween) {
  tween->_createdFrame = _runtime.clock().frameCount();
  // Replaces the ease and resets the overshoot to its default, so a custom ease has to be set
  // after Add returns.
  tween->SetEase(_defaultEase);
  _tweens.push_back(std::move(tween));
}

void TweenManager::Update() {
  const Clock& clock = _runtime.clock();
  const std::uint64_t frame = clock.frameCount();
  // Callbacks may add, kill or complete tweens: walk a copy, sweep afterwards.
  const std::vector<std::shared_ptr<Tween>> running = _tweens;
  for (const auto& tween : running) {
    // Tested at each tween's turn, so one that an earlier callback killed, paused or nested in
    // this same frame is not moved.
    if (!tween->IsActive() || tween->_parent || tween->_paused || tween->_createdFrame == frame) continue;
    const double delta = tween->_ignoreTimeScale ? clock.unscaledDeltaTime() : clock.deltaTime();
    tween->GotoElapsed(tween->_elapsed + delta);
  }
  Sweep();
}

void TweenManager::Sweep() {
  // Ending calls OnKill, which may make or end tweens: repeat until nothing more ends.
  for (;;) {
    // The stable partition keeps the survivors in the order they were added, which is also the
    // order they update in.
    auto keep = std::stable_partition(_tweens.begin(), _tweens.end(),
                                      [](const auto& t) { return t->IsActive() && !t->_parent; });
    // Ended tweens are held here and erased from the list before any OnKill runs, because a
    // callback may add to the list and invalidate its iterators.
    std::vector<std::shared_ptr<Tween>> ended;
    for (auto it = keep; it != _tweens.end(); ++it)
      if (!(*it)->_parent) ended.push_back(*it);  // nested ones now belong to their sequence
    _tweens.erase(keep, _tweens.end());
    if (ended.empty()) return;
    // Does nothing for a tween already killed, so OnKill is not called twice.
    for (auto& t : ended) t->MarkKilled(false);
  }
}

std::vector<std::shared_ptr<Tween>> TweenManager::Collect(const void* target, bool any) const {
  std::vector<std::shared_ptr<Tween>> top, nested;
  std::function<void(const std::shared_ptr<Tween>&, bool)> walk = [&](const std::shared_ptr<Tween>& t, bool inner) {
    // An ended sequence also hides the tweens inside it from the search.
    if (!t->IsActive()) return;
    if (any || t->target() == target) (inner ? nested : top).push_back(t);
    if (auto* seq = dynamic_cast<Sequence*>(t.get()))
      for (auto& e : seq->_entries)
        if (e.tween) walk(e.tween, true);
  };
  for (const auto& t : _tweens)
    if (!t->_parent) walk(t, false);
  // With `any`, nested tweens end with their sequence.
  if (!any) top.insert(top.end(), nested.begin(), nested.end());
  return top;
}

int TweenManager::Kill(const void* target, bool complete) {
  // Null is the target of untagged tweens, so without this test they would all match.
  if (!target) return 0;
  int count = 0;
  for (auto& t : Collect(target, false)) {
    // Ending an earlier tween in the list can run callbacks that end this one; the second test
    // keeps it out of the count.
    if (!t->IsActive()) continue;
    ++count;
    t->Kill(complete);
  }
  return count;
}

int TweenManager::Complete(const void* target) {
  if (!target) return 0;
  int count = 0;
  for (auto& t : Collect(target, false)) {
    if (!t->IsActive()) continue;
    ++count;
    t->Complete();
  }
  return count;
}

int TweenManager::KillAll(bool complete) {
  int count = 0;
  for (auto& t : Collect(nullptr, true)) {
    if (!t->IsActive()) continue;
    ++count;
    t->Kill(complete);
  }
  return count;
}

int TweenManager::CountTweens(const void* target) const { return static_cast<int>(Collect(target, false).size()); }

size_t TweenManager::activeCount() const {
  // Paused tweens count too, since pausing leaves them active.
  return static_cast<size_t>(
      std::count_if(_tweens.begin(), _tweens.end(), [](const auto& t) { return t->IsActive() && !t->_parent; }));
}

}  // namespace Engine
