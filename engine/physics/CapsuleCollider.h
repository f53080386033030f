#pragma once
// A capsule collider: a cylinder with half-sphere caps along one local axis.

#include "engine/physics/Collider.h"

namespace Engine {

class CapsuleCollider : public Collider {
 public:
  /// Radius of the caps. Default 0.5.
  float radius() const { return _radius; }
  void SetRadius(float radius);
  /// Total length including both caps (never less than two radii). Default 2.
  float height() const { return _height; }
  void SetHeight(float height);
  /// Axis of the capsule: 0 = X, 1 = Y (default), 2 = Z.
  int direction() const { return _direction; }
  void SetDirection(int axis);

 protected:
  std::unique_ptr<btCollisionShape> MakeShape(const glm::vec3& scale) const override;

 private:
  float _radius = 0.5f;
  float _height = 2.0f;
  int _direction = 1;
};

}  // namespace Engine
