#pragma once
// Behaviour attached to a game object. The engine calls the lifecycle hooks:
//   Awake (once, the first time the object is active) → OnEnable → Start (once, before the first
//   Update) → FixedUpdate / Update / LateUpdate each frame → OnDisable → OnDestroy.
// Update hooks run only while the component is enabled and its object active in the hierarchy;
// disabling calls OnDisable and skips them until it is enabled again. Routines the component
// hosts keep running while it is disabled; deactivating its object or destroying it ends them.
// Contact hooks are delivered by the physics module after each fixed step.

#include <cstdint>
#include <string>
#include <type_traits>

#include "engine/core/Object.h"
#include "engine/core/Routine.h"

namespace Engine {

class GameObject;
class Transform;
class Collider;
struct Collision;

class Component : public Object {
 public:
  /// The update hooks a component class overrides (see Component::HooksOf); the scene calls only
  /// those.
  enum Hook : std::uint8_t { kFixedUpdate = 1, kUpdate = 2, kLateUpdate = 4 };
  /// Which of FixedUpdate, Update and LateUpdate the class T declares itself or inherits from a
  /// class other than Component (name lookup finding Component's own member means no override).
  template <typename T>
  static constexpr std::uint8_t HooksOf() {
    std::uint8_t hooks = 0;
    if constexpr (!std::is_same_v<decltype(&T::FixedUpdate), void (Component::*)()>) hooks |= kFixedUpdate;
    if constexpr (!std::is_same_v<decltype(&T::Update), void (Component::*)()>) hooks |= kUpdate;
    if constexpr (!std::is_same_v<decltype(&T::LateUpdate), void (Component::*)()>) hooks |= kLateUpdate;
    return hooks;
  }

  ~Component() override = default;

  GameObject& gameObject() const { return *_gameObject; }
  Transform& transform() const;

  /// The component's own switch; hooks run only when it and its object are active.
  bool enabled() const { return _enabled; }
  void SetEnabled(bool enabled);
  /// Enabled, on an object that is active in the hierarchy.
  bool isActiveAndEnabled() const;
  /// Start has run (or is running).
  bool started() const { return _started; }
  /// Creation order in its scene: a later component has a higher number.
  std::uint64_t sequence() const { return _sequence; }
  /// The type name shown in logs ("PlayerController").
  std::string TypeName() const;

  // Lifecycle hooks.
  virtual void Awake() {}
  virtual void OnEnable() {}
  virtual void Start() {}
  virtual void FixedUpdate() {}
  virtual void Update() {}
  virtual void LateUpdate() {}
  virtual void OnDisable() {}
  virtual void OnDestroy() {}
  /// Designer preview: called by tools when designer values change, with "is playing" off.
  virtual void OnValidate() {}

  // Contact hooks (see engine/physics).
  virtual void OnTriggerEnter(Collider& /*other*/) {}
  virtual void OnTriggerExit(Collider& /*other*/) {}
  virtual void OnCollisionEnter(const Collision& /*collision*/) {}
  virtual void OnCollisionExit(const Collision& /*collision*/) {}

  /// Starts a routine hosted by this component; it runs at once up to its first wait.
  /// Deactivating the object or destroying the component ends it (disabling the component does not).
  RoutineHandle StartRoutine(Routine routine);
  /// Ends a routine of this component at its next suspension point.
  void StopRoutine(const RoutineHandle& handle);
  void StopAllRoutines();

 private:
  friend class GameObject;
  friend class Scene;
  GameObject* _gameObject = nullptr;
  bool _enabled = true;
  bool _awoken = false;
  bool _started = false;
  bool _enabledCalled = false;  // OnEnable ran without a matching OnDisable
  bool _destroyed = false;      // OnDestroy ran or is queued
  std::uint8_t _hooks = kFixedUpdate | kUpdate | kLateUpdate;
  std::uint64_t _sequence = 0;  // creation order in its scene
};

}  // namespace Engine
