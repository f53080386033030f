#pragma once
// The runtime's physics world (a runtime service): Bullet underneath, stepped once per fixed step
// after the components' FixedUpdate. Each step places transform-moved colliders and kinematic bodies,
// simulates one step of Time::fixedDeltaTime(), writes dynamic bodies back to their transforms, then
// compares the touching pairs with those of the previous step and delivers the begun and ended
// contacts to components (never from inside Bullet).
//
// Contacts: a pair with a trigger on either side is a trigger contact (trigger against trigger
// included; a transform-moved trigger counts); two solid colliders make a collision contact when at
// least one belongs to a dynamic body. Each begins once and ends once. Hooks go to the enabled
// components of the collider's object and, when different, of its rigid body's object. Disabling or
// destroying a collider, or deactivating its object, ends its contacts: the exit hooks are delivered
// at once (after the current delivery when it happens during one) to every receiver still active;
// an object being destroyed receives nothing.

#include <cstdint>
#include <functional>
#include <glm/glm.hpp>
#include <memory>
#include <vector>

#include "engine/core/Connection.h"
#include "engine/core/Ref.h"
#include "engine/physics/Collision.h"
#include "engine/physics/RaycastHit.h"

namespace Engine {

class Collider;
class Rigidbody;
class Runtime;
class Transform;

class PhysicsWorld {
 public:
  explicit PhysicsWorld(Runtime& runtime);
  ~PhysicsWorld();
  PhysicsWorld(const PhysicsWorld&) = delete;
  PhysicsWorld& operator=(const PhysicsWorld&) = delete;

  /// The runtime's world (made on first use).
  static PhysicsWorld& Of(Runtime& runtime);

  /// Gravity in m/s². Default (0, -9.81, 0).
  glm::vec3 gravity() const { return _gravity; }
  void SetGravity(const glm::vec3& gravity);
  /// The height below which a falling body is put to rest (its velocities cleared, asleep until
  /// something touches or moves it): what falls off the world stops costing steps. Default -50.
  float fallLimit() const { return _fallLimit; }
  void SetFallLimit(float height) { _fallLimit = height; }
  /// A body slower than its sleeping thresholds for this long falls asleep (until touched or moved).
  static constexpr double kSleepAfterSeconds = 1.0;
  /// Passes of the contact solver per step (1 to 255): more make stacks stiffer and cost more.
  static constexpr int kDefaultSolverIterations = 6;
  int solverIterations() const;
  void SetSolverIterations(int iterations);

  /// One step of `dt` seconds with contact delivery; the runtime calls it every fixed step.
  void Step(float dt);
  /// Places colliders and bodies from their transforms now (done before every step and query).
  void SyncTransforms();

  /// The nearest collider on the ray within `maxDistance`; fills `hit` when given.
  bool Raycast(const glm::vec3& origin, const glm::vec3& direction, float maxDistance, RaycastHit* hit,
               std::uint32_t layerMask, bool includeTriggers);
  /// Every collider on the ray, nearest first.
  std::vector<RaycastHit> RaycastAll(const glm::vec3& origin, const glm::vec3& direction, float maxDistance,
                                     std::uint32_t layerMask, bool includeTriggers);
  /// Every collider overlapping the sphere, in registration order.
  std::vector<Collider*> OverlapSphere(const glm::vec3& center, float radius, std::uint32_t layerMask,
                                       bool includeTriggers);

  /// Runs `action` once, after the contacts of the current (or next) step have been delivered.
  void RunAfterContacts(std::function<void()> action);

  /// Fixed steps simulated so far.
  std::uint64_t stepCount() const { return _stepCount; }
  /// Pairs touching after the last step.
  std::size_t contactCount() const { return _contacts.size(); }
  std::size_t colliderCount() const { return _colliders.size() - _colliderHoles; }
  std::size_t bodyCount() const { return _bodies.size(); }

  // Called by the components.
  void Register(Collider& collider);
  void Unregister(Collider& collider);
  void Register(Rigidbody& body);
  void Unregister(Rigidbody& body);
  void ShapeChanged(Collider& collider);
  void BindingChanged() { _bindingDirty = true; }
  void BodyChanged(Rigidbody& body);

  struct Bullet;

 private:
  struct PairKey {
    std::uint64_t a = 0, b = 0;
    friend auto operator<=>(const PairKey&, const PairKey&) = default;
  };
  struct ContactState {
    PairKey key;
    Ref<Collider> a, b;
    bool trigger = false;
  };
  enum class EventKind { TriggerEnter, TriggerExit, CollisionEnter, CollisionExit };
  struct ContactEvent {
    EventKind kind;
    Ref<Collider> a, b;
    Ref<Rigidbody> bodyA, bodyB;       // as attached when the event was made
    std::vector<ContactPoint> points;  // seen from a: normals point from b toward a
    glm::vec3 impulseOnA{0.0f};
    glm::vec3 velocityA{0.0f}, velocityB{0.0f};
  };
  struct Gathered;
  struct PairSummary;
  struct FoundPair;
  struct Scratch;

  // Binding and placement (PhysicsWorld.cpp).
  void Rebind();
  /// Closes the holes that unregistered colliders left in the registration list.
  void CompactColliders();
  Rigidbody* FindAttachedBody(const Collider& collider) const;
  void Detach(Collider& collider);
  void MakeStandalone(Collider& collider);
  void RemoveStandalone(Collider& collider);
  void SetStandaloneMotion(Collider& collider, bool moving);
  void WakeTouching(const Collider& collider);
  void RebuildBody(Rigidbody& body);
  void RemoveFromWorld(Rigidbody& body);
  void RefreshShape(Collider& collider, const glm::vec3& scale);
  /// Places one body; true when it applied a MovePosition/MoveRotation (which flags its subtree).
  bool SyncBody(Rigidbody& body);
  /// The colliders with an attached body, for the riders of a write-back (rebuilt when stale).
  void RefreshAttachedList();
  void SyncStandalone(Collider& collider);
  void WriteBack();
  void ApplyBodySettings(Rigidbody& body);

  // Contacts (PhysicsContacts.cpp).
  void GatherContacts();
  void ReadManifolds();
  void MergeByPair();
  void CompareWithLastStep();
  /// What the points of one run add up to, in the order they were read.
  PairSummary Summarize(const Gathered& run) const;
  PairSummary SummaryOf(const FoundPair& pair) const;
  bool ResolvesPerChild(const void* object) const;
  Collider* Resolve(const void* object, int childIndex) const;
  void EndContactsOf(const Collider& collider);
  void Dispatch();
  void Deliver(const ContactEvent& event);
  void DeliverSide(const ContactEvent& event, Collider& receiver, Collider& other, bool receiverIsA);
  glm::vec3 VelocityOf(const Collider& collider) const;
  ContactEvent MakeEvent(EventKind kind, const Ref<Collider>& a, const Ref<Collider>& b) const;

  Runtime& _runtime;
  std::unique_ptr<Bullet> _bullet;
  glm::vec3 _gravity{0.0f, -9.81f, 0.0f};
  float _fallLimit = -50.0f;
  std::vector<Collider*> _colliders;  // registration order; null where one has left since the last compaction
  // Per slot of `_colliders`: its watched transform, and whether the next sync must look at it
  // though the transform is unflagged (a shape change, a write-back of the body it rides on). The
  // sync polls these flat lists once and then works on the colliders it found.
  std::vector<Transform*> _colliderTransforms;
  std::vector<std::uint8_t> _colliderPending;
  std::vector<Collider*> _flagged;            // of the sync under way, in registration order
  std::vector<Collider*> _attachedColliders;  // those with an attached body (any order)
  bool _attachedStale = true;
  std::size_t _colliderHoles = 0;
  std::vector<Rigidbody*> _bodies;  // registration order
  std::uint64_t _nextId = 1;
  bool _bindingDirty = false;
  std::uint64_t _stepCount = 0;
  std::vector<ContactState> _contacts;  // sorted by key
  std::vector<ContactEvent> _queue;
  std::size_t _queueHead = 0;
  bool _dispatching = false;
  std::vector<std::function<void()>> _afterContacts;
  std::unique_ptr<Scratch> _scratch;
  ScopedConnection _step;
};

}  // namespace Engine
