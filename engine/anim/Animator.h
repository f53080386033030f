#pragma once
// Animator: plays named clips, switches on triggers and fires clip events into the components of
// its object. Clips and transitions are designer data.

#include <cstdint>
#include <map>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json_fwd.hpp>

#include "engine/core/Component.h"

namespace Engine {

/// A moment of a clip that calls back into the object's components.
struct AnimationEvent {
  double time = 0;           // seconds from the clip's start
  std::string functionName;  // what the receivers are told ("Hit")
};

struct AnimationClip {
  std::string name;
  double length = 1.0;  // seconds
  bool loop = false;
  std::vector<AnimationEvent> events;
};

/// States are clips; a trigger moves from any state to its clip; a non-looping clip returns to the
/// default state when it ends.
struct AnimatorController {
  std::string defaultClip;
  std::vector<AnimationClip> clips;
  std::map<std::string, std::string> triggerToClip;

  /// Reads {"default": "Idle", "clips": [{"name","length","loop","events":[{"time","function"}]}],
  /// "triggers": {"Attack": "Punch"}}; raises std::runtime_error naming `context` and the field.
  static AnimatorController FromJson(const nlohmann::ordered_json& json, std::string_view context);
  const AnimationClip* FindClip(std::string_view name) const;
};

/// Components that want clip events implement this.
class AnimationEventReceiver {
 public:
  virtual ~AnimationEventReceiver() = default;
  virtual void OnAnimationEvent(const std::string& functionName) = 0;
};

class Animator : public Component {
 public:
  Animator() = default;
  explicit Animator(AnimatorController controller) : _controller(std::move(controller)) {}

  /// Stable hash of a parameter name (FNV-1a, 32 bits).
  static int StringToHash(std::string_view name);

  void SetController(AnimatorController controller);
  const AnimatorController& controller() const { return _controller; }
  /// Sets a trigger; the next update consumes it and starts its clip.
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
  void Update() override;
  /// Advances by `seconds`, firing the events passed on the way (Update calls it with deltaTime).
  void Advance(double seconds);

 private:
  void Fire(const std::string& functionName);
  AnimatorController _controller;
  std::set<int> _triggers;
  std::map<int, bool> _bools;
  std::string _clip;
  double _time = 0;
};

}  // namespace Engine
