#pragma once
// A shape on a game object that follows its transform. Solid colliders collide; triggers only report
// overlaps. A collider with a rigid body on its object or an ancestor moves with that body; one
// without is placed from its transform at every fixed step (a static or transform-moved collider).

#include <cstdint>
#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>
#include <memory>

#include "engine/core/Component.h"

class btCollisionShape;

namespace Engine {

class PhysicsWorld;
class Rigidbody;
struct PhysicsHandle;

class Collider : public Component {
 public:
  Collider();
  ~Collider() override;

  /// A trigger reports OnTriggerEnter/Exit and lets bodies pass; may be switched at run time.
  bool isTrigger() const { return _isTrigger; }
  void SetIsTrigger(bool trigger);
  /// Whether this trigger meets static solid colliders (those without a body that their transform
  /// has never moved). Default true. A moving trigger that looks only for bodies and other triggers
  /// turns it off, so that the ground it runs over costs no narrow phase each step. Solids ignore it.
  bool meetsStatic() const { return _meetsStatic; }
  void SetMeetsStatic(bool meets);
  /// Centre of the shape in the object's local space (scaled with it). Default (0, 0, 0).
  const glm::vec3& center() const { return _center; }
  void SetCenter(const glm::vec3& center);
  /// The rigid body this collider moves with (nearest on its object or an ancestor), or nullptr.
  Rigidbody* attachedRigidbody() const { return _attached; }
  /// The world position of the shape's centre.
  glm::vec3 WorldCenter() const;

  void OnEnable() override;
  void OnDisable() override;

 protected:
  /// The shape at the given world scale, centred on its origin.
  virtual std::unique_ptr<btCollisionShape> MakeShape(const glm::vec3& scale) const = 0;
  /// Call when a size field changes: the shape is rebuilt before the next step or query.
  void MarkShapeDirty();

 private:
  friend class PhysicsWorld;

  bool _isTrigger = false;
  bool _meetsStatic = true;
  glm::vec3 _center{0.0f};

  // Kept by the world while the collider is registered.
  PhysicsWorld* _world = nullptr;
  Transform* _watched = nullptr;  // its transform, watched for moves
  std::uint64_t _id = 0;
  std::size_t _slot = 0;  // place in the world's registration list
  bool _resync = false;   // the pose must be placed again though the transform did not change
  Rigidbody* _attached = nullptr;
  bool _inCompound = false;                  // a child shape of the attached body
  int _childIndex = -1;                      // its index in the body's shape
  std::unique_ptr<btCollisionShape> _shape;  // built at _shapeScale
  glm::vec3 _shapeScale{0.0f};
  bool _shapeDirty = true;
  bool _moved = false;                         // its transform has moved it since it was enabled
  std::unique_ptr<PhysicsHandle> _standalone;  // own collision object when not in a body
  glm::vec3 _syncedPosition{0.0f};
  glm::quat _syncedRotation{1.0f, 0.0f, 0.0f, 0.0f};
};

}  // namespace Engine
