#pragma once
// Animator: plays named clips, switches on triggers, moves the children its clips name and fires
// clip events into the components of its object. Clips and transitions are designer data
// (AnimationClip.h).

#include <array>
#include <cstdint>
#include <glm/glm.hpp>
#include <map>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "engine/anim/AnimationClip.h"
#include "engine/core/Component.h"
#include "engine/core/ComponentSystem.h"
#include "engine/core/Ref.h"

namespace Engine {

class GameObject;
class MeshRenderer;

/// Components that want clip events implement this.
class AnimationEventReceiver {
 public:
  virtual ~AnimationEventReceiver() = default;
  virtual void OnAnimationEvent(const std::string& functionName) = 0;
};

class Animator;
/// The runtime's animators, stepped in the frame's Animators slot.
using AnimatorSystem = ComponentSystem<Animator, FrameSystem::Animators>;

class Animator : public Component {
 public:
  Animator() = default;
  explicit Animator(AnimatorController controller);

  /// Stable hash of a parameter name (FNV-1a, 32 bits).
  static int StringToHash(std::string_view name);

  /// Replaces the controller and starts its default clip; once started, binds it at once (so a
  /// missing child raises AnimationError here).
  void SetController(AnimatorController controller);
  const AnimatorController& controller() const { return _controller; }
  /// Resolves every track of every clip to its object under this one; raises AnimationError naming
  /// the clip, the track and the missing child (or the missing MeshRenderer of a colour track).
  /// Start binds; a failed bind leaves the animator idle until a new controller is set.
  void Bind();
  bool bound() const { return _bound; }

  /// Sets a trigger; the next update consumes it and starts its clip ("Good" → the "Good" clip,
  /// unless the controller maps the trigger to another clip).
  void SetTrigger(std::string_view name) { SetTrigger(StringToHash(name)); }
  void SetTrigger(int hash) { _triggers.insert(hash); }
  void ResetTrigger(std::string_view name) { _triggers.erase(StringToHash(name)); }
  void SetBool(std::string_view name, bool value) { _bools[StringToHash(name)] = value; }
  bool GetBool(std::string_view name) const;
  /// Starts a clip from its beginning (no event of the old clip fires after this).
  void Play(std::string_view clip);
  const std::string& currentClip() const { return _clip; }
  /// Seconds into the current clip.
  double clipTime() const { return _time; }
  /// Playback speed multiplier (1 = normal; 0 pauses).
  float speed = 1.0f;

  void Start() override;
  void OnEnable() override;
  void OnDisable() override;
  /// The frame's step, in FrameSystem::Animators (after routines and tweens): consumes a trigger,
  /// then advances by deltaTime × speed.
  void Animate();
  /// Advances by `seconds`: fires each event passed on the way once (an event at a one-shot clip's
  /// end fires as it ends; a looping clip fires its events on every lap), then poses the clip's
  /// objects at the new time (a one-shot clip that ended leaves them at its last pose).
  void Advance(double seconds);

 private:
  // The objects one clip moves, each with its curve per property (null where not animated).
  struct Target {
    Ref<GameObject> object;
    Ref<MeshRenderer> renderer;
    std::array<const AnimationCurve*, kAnimatedPropertyCount> curves{};
    glm::vec3 baseEuler{0.0f};  // rotation axes the clip leaves alone keep these
  };
  void FireEvents(const AnimationClip& clip, double from, double to, bool includeEnd);
  void Fire(const std::string& functionName);
  void Pose(std::size_t clipIndex, double time);
  /// Pose, without a call for a clip that moves nothing (most frames of most animators idle so).
  void PoseTargets(std::size_t clipIndex, double time) {
    if (_targets[clipIndex].empty())
      _captureBase = false;
    else
      Pose(clipIndex, time);
  }
  int ClipIndex(std::string_view name) const;
  /// Works out _idleLoop (and _idleLength) for the current clip and binding.
  void RefreshIdleLoop();
  /// Animate's general case: consumes a trigger, then advances by the frame's step.
  void PlayTriggerAndAdvance();

  AnimatorController _controller;
  std::set<int> _triggers;
  std::map<int, bool> _bools;
  std::string _clip;
  int _clipIndex = -1;  // _clip's index in the controller's clips, or -1
  double _time = 0;
  unsigned _plays = 0;  // counts Play calls, so an event that restarts or switches clips is seen
  bool _bound = false;
  bool _bindFailed = false;
  bool _startRan = false;
  bool _captureBase = true;
  // The current clip loops, fires no event and moves nothing, and the animator is bound: a step
  // then only moves the clip time (the idle state of most animators on most frames).
  bool _idleLoop = false;
  double _idleLength = 0;                     // the idle loop's clip length, kept beside the clip time
  std::vector<std::vector<Target>> _targets;  // per clip of the controller
};

}  // namespace Engine
