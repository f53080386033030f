#include "engine/physics/BoxCollider.h"

#include <algorithm>

#include "engine/physics/PhysicsHandle.h"

namespace Engine {

void BoxCollider::SetSize(const glm::vec3& size) {
  _size = size;
  MarkShapeDirty();
}

std::unique_ptr<btCollisionShape> BoxCollider::MakeShape(const glm::vec3& scale) const {
  glm::vec3 half = glm::max(glm::abs(_size * scale) * 0.5f, glm::vec3(1e-4f));
  auto box = std::make_unique<btBoxShape>(ToBt(half));
  // Bullet keeps its margin inside the box; a margin larger than a small box would turn it inside out.
  float smallest = std::min({half.x, half.y, half.z});
  box->setMargin(std::min(0.04f, smallest * 0.5f));
  return box;
}

}  // namespace Engine
