#pragma once
// A wall that shatters. A collision whose impulse reaches `breakImpulse` (or a call to Break)
// hides the intact wall and puts box fragments with rigid bodies in its place, under the scene's
// BreakableManager; they fly apart from the point of impact and are removed after the manager's
// fragment lifetime. The wall's `mass` is shared by the fragments, and the body that broke it keeps
// only its share of the momentum (m / (m + mass)), so heavier walls stop a flying body sooner.
// The wall's shape is its BoxCollider (a unit cube at the object when it has none).

#include <functional>
#include <glm/glm.hpp>

#include "engine/core/Component.h"
#include "engine/core/Connection.h"
#include "engine/core/Ref.h"

namespace Engine {

class Rigidbody;

class Breakable : public Component {
 public:
  /// The wall's mass setting in kg. Default 10.
  float mass = 10.0f;
  /// Smallest collision impulse (N·s) that shatters the wall: 1 kg at 5 m/s. Default 5.
  float breakImpulse = 5.0f;
  /// Fragments along the wall's local x, y and z (each at least 1). Default 3 × 3 × 1.
  glm::ivec3 fragments{3, 3, 1};
  /// Speed (m/s) at which fragments scatter from the point of impact. Default 2.
  float scatterSpeed = 2.0f;

  bool isBroken() const { return _broken; }
  /// Shatters the wall now, the fragments scattering from its centre.
  void Break();
  /// Shatters the wall as if struck at `point` by a body moving at `velocity`.
  void Break(const glm::vec3& point, const glm::vec3& velocity);

  /// Called once when the wall breaks, after its fragments exist, until the returned connection
  /// ends. What a listener throws is logged and does not stop the others.
  Connection AddBrokenListener(std::function<void(Breakable&)> listener);

  void OnCollisionEnter(const struct Collision& collision) override;

 private:
  void Shatter(const glm::vec3& point, const glm::vec3& velocity, Rigidbody* striker);

  bool _broken = false;
  bool _pending = false;
  Signal<Breakable&> _onBroken;
};

}  // namespace Engine
