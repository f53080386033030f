/*
 * Supplies a Bullet sphere that stays round under uneven scale.
 */
#include "engine/physics/SphereCollider.h"

#include <algorithm>
#include <cmath>

#include "engine/physics/PhysicsHandle.h"

namespace Engine {

void SphereCollider::SetRadius(float radius) {
  _radius = radius;
  MarkShapeDirty();
}

std::unique_ptr<btCollisionShape> SphereCollider::MakeShape(const glm::vec3& scale) const {
  glm::vec3 s = glm::abs(scale);
  // Radius 0.5 at scale (1, -3, 2) gives 1.5; a zero radius becomes 1e-4.
  float r = std::max(std::fabs(_radius) * std::max({s.x, s.y, s.z}), 1e-4f);
  return std::make_unique<btSphereShape>(r);
}

}  // namespace Engine
