#pragma once
// What a component learns about a collision that begins or ends (OnCollisionEnter / Exit).

#include <glm/glm.hpp>
#include <vector>

namespace Engine {

class Collider;
class GameObject;
class Rigidbody;
class Transform;

/// One point of a touching pair, seen from the receiving side.
struct ContactPoint {
  /// World point between the two surfaces.
  glm::vec3 point{0.0f};
  /// Unit normal pointing from the other collider toward the receiver's.
  glm::vec3 normal{0.0f, 1.0f, 0.0f};
  /// Signed distance of the surfaces (negative while they overlap).
  float separation = 0.0f;
};

struct Collision {
  /// The other collider.
  Collider* collider = nullptr;
  /// The other collider's rigid body, or nullptr when it has none.
  Rigidbody* rigidbody = nullptr;
  /// The other side's object: its rigid body's object when it has one, else the collider's.
  GameObject* gameObject = nullptr;
  Transform* transform = nullptr;
  /// Points of the first touching step (empty for an exit).
  std::vector<ContactPoint> contacts;
  /// Velocity of the other side relative to the receiver when the contact began (m/s).
  glm::vec3 relativeVelocity{0.0f};
  /// Impulse the contact applied to the receiver in its first step (N·s); zero for an exit.
  glm::vec3 impulse{0.0f};
};

}  // namespace Engine
