/*
 * Builds a Bullet capsule from radius, total height and axis at the given scale; the setters just
 * store a value and mark the shape dirty.
 */
#include "engine/physics/CapsuleCollider.h"

#include <algorithm>
#include <cmath>

#include "engine/physics/PhysicsHandle.h"

namespace Engine {

void CapsuleCollider::SetRadius(float radius) {
  _radius = radius;
  MarkShapeDirty();
}

void CapsuleCollider::SetHeight(float height) {
  _height = height;
  MarkShapeDirty();
}

void CapsuleCollider::SetDirection(int axis) {
  // Kept in 0..2 because MakeShape indexes the scale with it.
  _direction = std::clamp(axis, 0, 2);
  MarkShapeDirty();
}

std::unique_ptr<btCollisionShape> CapsuleCollider::MakeShape(const glm::vec3& scale) const {
  glm::vec3 s = glm::abs(scale);
  float along = s[_direction];
  // Caps must stay round, so the larger cross scale wins.
  float across = std::max(s[(_direction + 1) % 3], s[(_direction + 2) % 3]);
  float r = std::max(std::fabs(_radius) * across, 1e-4f);
  // Bullet's height excludes the caps: defaults at scale (1, 3, 2) give r = 1 and 6 - 2 = 4; at 0
  // a sphere remains.
  float cylinder = std::max(std::fabs(_height) * along - 2.0f * r, 0.0f);
  switch (_direction) {
    case 0:
      return std::make_unique<btCapsuleShapeX>(r, cylinder);
    case 2:
      return std::make_unique<btCapsuleShapeZ>(r, cylinder);
    default:
      return std::make_unique<btCapsuleShape>(r, cylinder);
  }
}

}  // namespace Engine
