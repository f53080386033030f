#pragma once
// A box collider.

#include "engine/physics/Collider.h"

namespace Engine {

class BoxCollider : public Collider {
 public:
  /// Edge lengths in the object's local space. Default (1, 1, 1).
  const glm::vec3& size() const { return _size; }
  void SetSize(const glm::vec3& size);

 protected:
  std::unique_ptr<btCollisionShape> MakeShape(const glm::vec3& scale) const override;

 private:
  glm::vec3 _size{1.0f};
};

}  // namespace Engine
