#pragma once
// Where a ray met a collider.

#include <glm/glm.hpp>

namespace Engine {

class Collider;
class Rigidbody;

struct RaycastHit {
  Collider* collider = nullptr;
  /// The collider's rigid body, or nullptr.
  Rigidbody* rigidbody = nullptr;
  /// World point of the hit.
  glm::vec3 point{0.0f};
  /// Unit surface normal at the hit (world).
  glm::vec3 normal{0.0f};
  /// Distance from the ray's origin along its (normalised) direction.
  float distance = 0.0f;
};

}  // namespace Engine
