/*
 * Runs coroutines frame by frame. Start runs a routine up to its first wait; the awaiter records
 * in the shared RoutineState which coroutine is suspended (the leaf) and what it waits for, and
 * Tick resumes the leaves whose wait is over. A routine awaited by another shares its root's
 * state, so a nested chain is scheduled as one entry. Stopping sets a flag; the frames are
 * destroyed later, by Prune at the end of a Tick or by Clear.
 */
#include "engine/core/Routine.h"

#include <algorithm>

#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/core/Runtime.h"
#include "engine/log/Log.h"

namespace Engine {
namespace {

// Clocks are sums of frame durations; allow for the rounding of those sums.
constexpr double kTimeEpsilon = 1e-9;

void Suspend(Routine::Handle h, RoutineState::Wait wait) {
  RoutineState* state = h.promise().state;
  state->leaf = h;
  state->wait = wait;
  // A wait begun in frame 10 ends in frame 11 at the earliest, even if its time or condition is
  // met sooner.
  state->earliestFrame = Runtime::Current().clock().frameCount() + 1;
}

std::string Describe(const RoutineState& state) {
  if (state.host && !state.hostLife.expired()) return state.host->gameObject().name() + "." + state.host->TypeName();
  return "(no host)";
}

}  // namespace

std::coroutine_handle<> Routine::promise_type::FinalAwaiter::await_suspend(Handle h) noexcept {
  promise_type& p = h.promise();
  // A finished child passes control straight to its parent, which becomes the leaf again. Only a
  // root has no continuation, so only its end marks the whole state done.
  if (p.continuation) {
    p.state->leaf = p.continuation;
    return p.continuation;
  }
  if (p.state) p.state->done = true;
  return std::noop_coroutine();
}

Routine& Routine::operator=(Routine&& other) noexcept {
  if (this != &other) {
    if (_handle) _handle.destroy();
    _handle = std::exchange(other._handle, {});
  }
  return *this;
}

Routine::~Routine() {
  if (_handle) _handle.destroy();
}

std::coroutine_handle<> Routine::Awaiter::await_suspend(Handle parent) noexcept {
  promise_type& p = child.promise();
  p.continuation = parent;
  p.state = parent.promise().state;
  p.state->leaf = child;
  // Returning the child's handle starts it at once, so awaiting a routine costs no frame by
  // itself.
  return child;
}

void Routine::Awaiter::await_resume() {
  // Rethrowing in the parent lets an error climb the chain until a caller catches it or the root
  // ends with it, where Resume logs it.
  if (child && child.promise().error) std::rethrow_exception(child.promise().error);
}

void NextFrame::await_suspend(Routine::Handle h) const { Suspend(h, RoutineState::Wait::NextFrame); }

void WaitFrames::await_suspend(Routine::Handle h) const {
  Suspend(h, RoutineState::Wait::NextFrame);
  // Replaces the frame set by Suspend: a count of 3 in frame 10 gives frame 13.
  h.promise().state->earliestFrame = Runtime::Current().clock().frameCount() + static_cast<std::uint64_t>(count);
}

void WaitForSeconds::await_suspend(Routine::Handle h) const {
  Suspend(h, RoutineState::Wait::GameTime);
  h.promise().state->until = Runtime::Current().clock().time() + seconds;
}

void WaitForSecondsRealtime::await_suspend(Routine::Handle h) const {
  Suspend(h, RoutineState::Wait::RealTime);
  h.promise().state->until = Runtime::Current().clock().unscaledTime() + seconds;
}

void WaitUntil::await_suspend(Routine::Handle h) const {
  Suspend(h, RoutineState::Wait::Until);
  h.promise().state->condition = condition;
}

bool RoutineHandle::IsRunning() const {
  auto s = _state.lock();
  return s && !s->done && !s->stopped;
}

void RoutineHandle::Stop() const {
  if (auto s = _state.lock()) s->stopped = true;
}

RoutineScheduler::~RoutineScheduler() { Clear(); }

void RoutineScheduler::Clear() {
  // The list is emptied first because destroying a frame runs destructors, which may call back
  // into the scheduler.
  auto routines = std::move(_routines);
  _routines.clear();
  for (auto& s : routines) {
    s->stopped = true;
    if (s->root) std::exchange(s->root, {}).destroy();
  }
}

RoutineHandle RoutineScheduler::Start(Component* host, Routine routine) {
  auto state = std::make_shared<RoutineState>();
  state->host = host;
  if (host) state->hostLife = host->LifeToken();
  state->root = routine.Release();
  if (!state->root) {
    state->done = true;
    return RoutineHandle(state);
  }
  // The promise holds a plain pointer; the shared_ptr in the list keeps the state alive for it.
  state->root.promise().state = state.get();
  state->leaf = state->root;
  _routines.push_back(state);
  Resume(state);
  return RoutineHandle(state);
}

void RoutineScheduler::StopAll(const Component* host) {
  // Only flags are set, so a routine may stop its own host's routines while it runs.
  for (auto& s : _routines)
    if (s->host == host) s->stopped = true;
}

void RoutineScheduler::Resume(const std::shared_ptr<RoutineState>& state) {
  state->running = true;
  // The old wait is cleared before resuming, since the coroutine may record a new one before
  // resume returns.
  state->wait = RoutineState::Wait::None;
  state->condition = nullptr;
  state->leaf.resume();
  state->running = false;
  if (state->root.done()) {
    state->done = true;
    if (auto error = state->root.promise().error) {
      try {
        std::rethrow_exception(error);
      } catch (const std::exception& e) {
        Log::Error("Exception in routine of " + Describe(*state) + ": " + e.what());
      } catch (...) {
        Log::Error("Exception in routine of " + Describe(*state));
      }
    }
  }
}

void RoutineScheduler::Tick() {
  const Clock& clock = Runtime::Current().clock();
  const std::uint64_t frame = clock.frameCount();
  auto isReady = [&](RoutineState& s) {
    if (s.done || s.stopped || s.running) return false;
    // The host pointer may dangle, so its life token is checked instead; a routine without a host
    // skips this.
    if (s.host && s.hostLife.expired()) {
      s.stopped = true;
      return false;
    }
    if (frame < s.earliestFrame) return false;
    switch (s.wait) {
      case RoutineState::Wait::None:
      case RoutineState::Wait::NextFrame:
        return true;
      case RoutineState::Wait::GameTime:
        return clock.time() + kTimeEpsilon >= s.until;
      case RoutineState::Wait::RealTime:
        return clock.unscaledTime() + kTimeEpsilon >= s.until;
      case RoutineState::Wait::Until:
        return !s.condition || s.condition();
    }
    return false;
  };
  // Decide who runs before running anyone: a routine started or re-suspended during this pass
  // waits for the next frame.
  // The list is a kept buffer (taken, so that a Tick from inside a routine gets its own).
  std::vector<std::shared_ptr<RoutineState>> ready = std::move(_ready);
  for (auto& s : _routines)
    if (isReady(*s)) ready.push_back(s);
  for (auto& s : ready) {
    // A routine run earlier in this pass may have stopped this one or destroyed its host.
    if (s->stopped || s->done || (s->host && s->hostLife.expired())) continue;
    Resume(s);
  }
  Prune();
  ready.clear();
  _ready = std::move(ready);
}

void RoutineScheduler::Prune() {
  std::vector<std::shared_ptr<RoutineState>> finished;
  // A running routine is kept even when stopped, as its frame cannot be destroyed while it
  // executes; a later Prune takes it. The stable partition keeps the others in start order.
  auto keep = std::stable_partition(_routines.begin(), _routines.end(),
                                    [](const auto& s) { return s->running || !(s->done || s->stopped); });
  finished.assign(std::make_move_iterator(keep), std::make_move_iterator(_routines.end()));
  _routines.erase(keep, _routines.end());
  // Destroying a frame runs its destructors, which may start or stop routines: do it last.
  for (auto& s : finished) {
    s->stopped = s->stopped || !s->done;
    if (s->root) std::exchange(s->root, {}).destroy();
  }
}

size_t RoutineScheduler::RunningCount() const {
  return static_cast<size_t>(
      std::count_if(_routines.begin(), _routines.end(), [](const auto& s) { return !s->done && !s->stopped; }));
}

}  // namespace Engine
