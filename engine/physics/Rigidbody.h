#pragma once
// A body moved by the physics: dynamic (forces, gravity, collisions) or kinematic (moved by its
// transform or MovePosition, pushing dynamic bodies but never pushed). Its shape is made of the
// solid colliders on its object and below it (down to the next rigid body).

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>
#include <memory>
#include <optional>
#include <vector>

#include "engine/core/Component.h"
#include "engine/physics/ForceMode.h"
#include "engine/physics/RigidbodyConstraints.h"

class btCompoundShape;

namespace Engine {

class Collider;
class PhysicsWorld;
struct PhysicsHandle;

class Rigidbody : public Component {
 public:
  Rigidbody();
  ~Rigidbody() override;

  /// Kilograms, greater than 0 (smaller values are raised to 1e-7). Default 1.
  float mass() const { return _mass; }
  void SetMass(float mass);
  /// Kinematic bodies follow their transform (or MovePosition) and ignore forces. Default false.
  bool isKinematic() const { return _isKinematic; }
  void SetIsKinematic(bool kinematic);
  /// Whether the world's gravity pulls the body. Default true.
  bool useGravity() const { return _useGravity; }
  void SetUseGravity(bool use);
  /// Linear drag per second (0 = none; 1 loses about 2 % of speed per 0.02 s step). Default 0.
  float drag() const { return _drag; }
  void SetDrag(float drag);
  /// Angular drag per second. Default 0.05.
  float angularDrag() const { return _angularDrag; }
  void SetAngularDrag(float drag);
  /// Frozen axes; setting None clears them all. The frozen velocity components become zero.
  RigidbodyConstraints constraints() const { return _constraints; }
  void SetConstraints(RigidbodyConstraints constraints);

  /// Linear velocity in m/s (world).
  glm::vec3 velocity() const;
  void SetVelocity(const glm::vec3& velocity);
  /// Angular velocity in rad/s (world axes).
  glm::vec3 angularVelocity() const;
  void SetAngularVelocity(const glm::vec3& velocity);
  /// The body's pose as the physics holds it (its object's world pose between steps).
  glm::vec3 position() const;
  glm::quat rotation() const;
  /// Moves the body to `position` at the next fixed step (a kinematic body pushes what is in its way).
  void MovePosition(const glm::vec3& position);
  void MoveRotation(const glm::quat& rotation);

  /// Adds a force through the centre of mass (the object's origin).
  void AddForce(const glm::vec3& force, ForceMode mode = ForceMode::Force);
  /// Adds a force at a world point, which also turns the body.
  void AddForceAtPosition(const glm::vec3& force, const glm::vec3& position, ForceMode mode = ForceMode::Force);
  /// Adds a torque (world axes); Impulse and VelocityChange act at once.
  void AddTorque(const glm::vec3& torque, ForceMode mode = ForceMode::Force);
  /// Pushes the body away from `position`: strength `explosionForce` at the centre falling linearly
  /// to zero at `explosionRadius` (no push beyond it; a radius of 0 means no fall-off); the direction
  /// is taken from the centre lowered by `upwardsModifier`, which lifts the push.
  void AddExplosionForce(float explosionForce, const glm::vec3& position, float explosionRadius,
                         float upwardsModifier = 0.0f, ForceMode mode = ForceMode::Force);

  bool IsSleeping() const;
  /// Puts the body to sleep until something touches or pushes it.
  void Sleep();
  void WakeUp();

  void OnEnable() override;
  void OnDisable() override;

 private:
  friend class PhysicsWorld;
  void ApplyLinear(const glm::vec3& amount, const glm::vec3* atWorld, ForceMode mode);
  bool Dynamic() const;

  float _mass = 1.0f;
  bool _isKinematic = false;
  bool _useGravity = true;
  float _drag = 0.0f;
  float _angularDrag = 0.05f;
  RigidbodyConstraints _constraints = RigidbodyConstraints::None;
  std::optional<glm::vec3> _movePosition;
  std::optional<glm::quat> _moveRotation;

  // Kept by the world while the body is registered; the Bullet body itself lives as long as the
  // component, so velocities survive disabling.
  PhysicsWorld* _world = nullptr;
  Transform* _watched = nullptr;  // its transform, watched for moves
  std::unique_ptr<PhysicsHandle> _handle;
  std::unique_ptr<btCompoundShape> _compound;
  std::vector<Collider*> _colliders;  // solid colliders making its shape, in child order
  bool _inWorld = false;
  bool _shapeDirty = true;
  // The transform holds the pose the last write-back read from Bullet, unchanged since: while
  // Bullet's pose stays bit for bit the same there is nothing to write.
  bool _holdsWrittenPose = false;
  bool _writtenThisStep = false;  // moved by the last write-back (the triggers riding on it follow)
  glm::vec3 _syncedPosition{0.0f};
  glm::quat _syncedRotation{1.0f, 0.0f, 0.0f, 0.0f};
  glm::vec3 _preStepVelocity{0.0f};
};

}  // namespace Engine
