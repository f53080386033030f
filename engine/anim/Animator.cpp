/*
 * Moves an animator's clip time forward and, from it, fires events and writes poses to the bound
 * objects. Bind turns track paths into per-clip targets that point at the controller's own curves,
 * and Play picks a clip and bumps a counter. Animate consumes at most one trigger and hands the
 * frame's step to Advance, unless an idle loop needs only its clock moved. Event receivers may
 * call Play or SetController in mid-step, so the counter is compared after events and the step is
 * dropped when it changed.
 */
#include "engine/anim/Animator.h"

#include <algorithm>
#include <cmath>

#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/render/MeshRenderer.h"

namespace Engine {
namespace {

// A looping clip far shorter than a frame step would lap without end; past this many laps in one
// step the rest of the step is skipped without events.
constexpr int kMaxLapsPerStep = 1000;

// `first` must be the X member of a group, since the next two enum values are taken as its Y and
// Z.
bool Animates(const std::array<const AnimationCurve*, kAnimatedPropertyCount>& curves, AnimatedProperty first) {
  const auto i = static_cast<std::size_t>(first);
  return curves[i] || curves[i + 1] || curves[i + 2];
}

// Writes the animated components of one vector-valued group (x, y, z from `first` on) into `value`.
template <typename Vec>
void Override(Vec& value, const std::array<const AnimationCurve*, kAnimatedPropertyCount>& curves,
              AnimatedProperty first, int components, float time) {
  // Components without a curve keep the value the caller passed in, so the caller reads the
  // object's present value first.
  for (int i = 0; i < components; ++i)
    if (const AnimationCurve* curve = curves[static_cast<std::size_t>(first) + static_cast<std::size_t>(i)])
      value[i] = curve->Evaluate(time);
}

// FireEvents stops at the first event past its range, so it needs them in time order; the stable
// sort keeps events of equal time in their authored order.
void SortEvents(AnimatorController& controller) {
  for (AnimationClip& clip : controller.clips)
    std::stable_sort(clip.events.begin(), clip.events.end(),
                     [](const AnimationEvent& a, const AnimationEvent& b) { return a.time < b.time; });
}

}  // namespace

int Animator::StringToHash(std::string_view name) {
  std::uint32_t hash = 2166136261u;
  // Bytes are read as unsigned, so those above 127 are not sign-extended and the hash does not
  // depend on the platform's char.
  for (unsigned char ch : name) {
    hash ^= ch;
    hash *= 16777619u;
  }
  return static_cast<int>(hash);
}

Animator::Animator(AnimatorController controller) : _controller(std::move(controller)) {
  SortEvents(_controller);
  _clipIndex = ClipIndex(_clip);
}

void Animator::SetController(AnimatorController controller) {
  _controller = std::move(controller);
  SortEvents(_controller);
  // The old targets point at curves of the replaced controller, so they are dropped before
  // anything can pose with them.
  _bound = false;
  _bindFailed = false;
  _idleLoop = false;
  _targets.clear();
  Play(_controller.defaultClip);
  if (_startRan) Bind();
}

void Animator::Bind() {
  _bound = false;
  // Set ahead of the work, so that a throw below leaves it standing and Advance returns at once
  // instead of raising the same error every frame.
  _bindFailed = true;
  _idleLoop = false;
  _targets.clear();
  std::string who = "Animator on \"" + gameObject().name() + "\"";
  if (!_controller.source.empty()) who += " (" + _controller.source + ")";
  // Built in a local and moved in at the end, so a failed bind leaves no half-filled targets.
  std::vector<std::vector<Target>> targets(_controller.clips.size());
  for (std::size_t c = 0; c < _controller.clips.size(); ++c) {
    const AnimationClip& clip = _controller.clips[c];
    for (std::size_t i = 0; i < clip.tracks.size(); ++i) {
      const AnimationTrack& track = clip.tracks[i];
      const std::string where = who + ": clip \"" + clip.name + "\" track " + std::to_string(i) + " (" +
                                std::string(PropertyName(track.property)) + " of \"" + track.path + "\")";
      Transform* at = &transform();
      std::string_view rest = track.path;
      while (!rest.empty()) {
        const std::size_t slash = rest.find('/');
        const std::string_view name = rest.substr(0, slash);
        Transform* child = at->Find(name);
        if (!child)
          throw AnimationError(where + ": no child \"" + std::string(name) + "\" under \"" + at->gameObject().name() +
                               "\"");
        at = child;
        rest = slash == std::string_view::npos ? std::string_view() : rest.substr(slash + 1);
      }
      // Tracks of one clip on the same object share a target, so Pose writes its x, y and z
      // together; position.x and position.y on "Panel" make one target with two curves.
      auto target = std::find_if(targets[c].begin(), targets[c].end(),
                                 [&](const Target& t) { return t.object.Get() == &at->gameObject(); });
      if (target == targets[c].end()) {
        targets[c].push_back(Target{});
        target = targets[c].end() - 1;
        target->object = &at->gameObject();
      }
      if (track.property >= AnimatedProperty::ColorR) {
        MeshRenderer* renderer = at->gameObject().GetComponent<MeshRenderer>();
        if (!renderer) throw AnimationError(where + ": \"" + at->gameObject().name() + "\" has no MeshRenderer");
        target->renderer = renderer;
      }
      // Points into _controller's clips, so it holds only until the controller is replaced.
      target->curves[static_cast<std::size_t>(track.property)] = &track.curve;
    }
  }
  _targets = std::move(targets);
  _bound = true;
  _bindFailed = false;
  RefreshIdleLoop();
}

void Animator::RefreshIdleLoop() {
  if (!_bound || _clipIndex < 0) {
    _idleLoop = false;
    return;
  }
  const auto index = static_cast<std::size_t>(_clipIndex);
  const AnimationClip& clip = _controller.clips[index];
  _idleLoop = clip.loop && clip.events.empty() && _targets[index].empty();
  _idleLength = clip.length;
}

bool Animator::GetBool(std::string_view name) const {
  auto it = _bools.find(StringToHash(name));
  return it != _bools.end() && it->second;
}

void Animator::Play(std::string_view clip) {
  _clip = std::string(clip);
  _clipIndex = ClipIndex(_clip);
  _time = 0;
  // Counted even when the same clip restarts, which comparing clip names or indices would miss.
  ++_plays;
  _captureBase = true;
  RefreshIdleLoop();
}

void Animator::Start() {
  _startRan = true;
  // A clip chosen by Play before Start is kept; the default fills in only when none was.
  if (_clip.empty()) Play(_controller.defaultClip);
  if (!_bound) Bind();
}

void Animator::OnEnable() { gameObject().scene().runtime().Service<AnimatorSystem>().Join(*this); }

void Animator::OnDisable() {
  if (auto* system = gameObject().scene().runtime().FindService<AnimatorSystem>()) system->Leave(*this);
}

void Animator::Animate() {
  if (_idleLoop && _triggers.empty()) {
    // Advance's own steps for a looping clip with no events and no targets.
    const double seconds = Time::deltaTime() * speed;
    // Written as a negation so that NaN is turned away along with zero and negative steps.
    if (!(seconds > 0)) return;
    const double length = _idleLength;
    double to = _time + seconds;
    int laps = 0;
    // With length 0.5, time 0.4 and a step of 1.2, `to` goes 1.6, 1.1, 0.6, 0.1: three laps.
    while (to >= length) {
      to -= length;
      if (++laps == kMaxLapsPerStep) to = std::fmod(to, length);
    }
    _time = to;
    _captureBase = false;
    return;
  }
  PlayTriggerAndAdvance();
}

void Animator::PlayTriggerAndAdvance() {
  // Most frames have no trigger set: then no name is hashed.
  if (!_triggers.empty()) {
    const std::string* next = nullptr;
    // Mapped triggers come before clip names, in the map's name order. One is consumed per step,
    // so a second trigger set in the same frame waits for the next.
    for (auto& [trigger, clip] : _controller.triggerToClip) {
      if (_triggers.erase(StringToHash(trigger))) {
        next = &clip;
        break;
      }
    }
    if (!next && !_triggers.empty()) {
      for (const AnimationClip& clip : _controller.clips) {
        if (_triggers.erase(StringToHash(clip.name))) {
          next = &clip.name;
          break;
        }
      }
    }
    if (next) Play(*next);
  }
  Advance(Time::deltaTime() * speed);
}

int Animator::ClipIndex(std::string_view name) const {
  for (std::size_t i = 0; i < _controller.clips.size(); ++i)
    if (_controller.clips[i].name == name) return static_cast<int>(i);
  return -1;
}

void Animator::Advance(double seconds) {
  if (!_bound) {
    if (_bindFailed) return;
    Bind();
  }
  const int index = _clipIndex;
  if (index < 0 || !(seconds > 0)) return;
  // Receivers can replace the controller, leaving `clip` dangling, so this count is checked after
  // each FireEvents before `clip` or `index` is used again.
  const unsigned plays = _plays;
  const AnimationClip& clip = _controller.clips[static_cast<std::size_t>(index)];
  const double length = clip.length;
  double from = _time;
  double to = _time + seconds;
  // Most clips (an idle state) have no events: then the laps are counted without a call.
  const bool events = !clip.events.empty();
  if (!clip.loop) {
    const bool ends = to >= length;
    // With length 0.6, time 0.5 and a step of 0.2, the clip ends and events from 0.5 up to and
    // including 0.6 fire.
    if (events) FireEvents(clip, from, ends ? length : to, ends);
    if (_plays != plays) return;  // an event started another clip (or this one again)
    if (!ends) {
      _time = to;
      PoseTargets(static_cast<std::size_t>(index), _time);
      return;
    }
    // The last pose is written before Play switches clips. Time left over past the end is not
    // carried on: the default clip starts at 0.
    PoseTargets(static_cast<std::size_t>(index), length);
    Play(_controller.defaultClip);
    return;
  }
  int laps = 0;
  while (to >= length) {
    // The end is included here because the next lap starts at 0 and would not reach an event
    // placed at the full length.
    if (events) FireEvents(clip, from, length, true);
    if (_plays != plays) return;
    to -= length;
    from = 0;
    if (++laps == kMaxLapsPerStep) to = std::fmod(to, length);
  }
  if (events) FireEvents(clip, from, to, false);
  if (_plays != plays) return;
  _time = to;
  PoseTargets(static_cast<std::size_t>(index), _time);
}

// The range includes `from` but leaves out `to` unless asked, so neighbouring steps do not fire an
// event twice: one at 0.3 is skipped by a step ending at 0.3 and fired by the step starting there.
void Animator::FireEvents(const AnimationClip& clip, double from, double to, bool includeEnd) {
  const unsigned plays = _plays;
  for (std::size_t i = 0; i < clip.events.size(); ++i) {
    const AnimationEvent& ev = clip.events[i];
    if (ev.time < from) continue;
    if (ev.time > to || (ev.time == to && !includeEnd)) break;
    // Copied: a receiver may replace the controller, and with it this clip.
    const std::string name = ev.functionName;
    Fire(name);
    if (_plays != plays) return;
  }
}

void Animator::Pose(std::size_t clipIndex, double time) {
  const float t = static_cast<float>(time);
  for (Target& target : _targets[clipIndex]) {
    GameObject* object = target.object.Get();
    if (!object) continue;  // destroyed since binding
    Transform* at = &object->transform();
    const auto& curves = target.curves;
    if (Animates(curves, AnimatedProperty::PositionX)) {
      // The present position is read back so that axes without a curve keep whatever else moved
      // them.
      glm::vec3 p = at->localPosition();
      Override(p, curves, AnimatedProperty::PositionX, 3, t);
      at->SetLocalPosition(p);
    }
    if (Animates(curves, AnimatedProperty::RotationX)) {
      // Euler angles read back from a rotation may come out as another triple; only the axes the
      // clip leaves alone are read, once when the clip starts.
      if (_captureBase) target.baseEuler = at->localEulerAngles();
      glm::vec3 e = target.baseEuler;
      Override(e, curves, AnimatedProperty::RotationX, 3, t);
      at->SetLocalEulerAngles(e);
    }
    if (Animates(curves, AnimatedProperty::ScaleX)) {
      glm::vec3 s = at->localScale();
      Override(s, curves, AnimatedProperty::ScaleX, 3, t);
      at->SetLocalScale(s);
    }
    const auto color = static_cast<std::size_t>(AnimatedProperty::ColorR);
    if (curves[color] || curves[color + 1] || curves[color + 2] || curves[color + 3]) {
      if (MeshRenderer* renderer = target.renderer.Get()) {
        Color c = renderer->material().color;
        Override(c, curves, AnimatedProperty::ColorR, 4, t);
        renderer->material().color = c;
      }
    }
  }
  // Cleared only after the loop, so every target of the clip captures its base angles on the first
  // pose.
  _captureBase = false;
}

void Animator::Fire(const std::string& functionName) {
  // The remaining receivers still hear this event when one of them starts another clip; FireEvents
  // looks at the counter only after this returns.
  for (auto* receiver : gameObject().GetComponents<AnimationEventReceiver>()) {
    auto* component = dynamic_cast<Component*>(receiver);
    // Disabled or inactive components are passed over, while a receiver that is not a Component
    // has no such state and is called directly.
    if (component && !component->isActiveAndEnabled()) continue;
    if (component)
      gameObject().scene().Invoke(*component, "OnAnimationEvent", [&] { receiver->OnAnimationEvent(functionName); });
    else
      receiver->OnAnimationEvent(functionName);
  }
}

}  // namespace Engine
