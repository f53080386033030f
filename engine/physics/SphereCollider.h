#pragma once
// A sphere collider; its radius scales with the largest axis of the object's scale.

#include "engine/physics/Collider.h"

namespace Engine {

class SphereCollider : public Collider {
 public:
  /// Radius in the object's local space. Default 0.5.
  float radius() const { return _radius; }
  void SetRadius(float radius);

 protected:
  std::unique_ptr<btCollisionShape> MakeShape(const glm::vec3& scale) const override;

 private:
  float _radius = 0.5f;
};

}  // namespace Engine
