#pragma once
// A wall of blocks on the track, held in place until anything enters its trigger; then the blocks
// are freed and burst apart from a point at the player's monster, once.

#include <glm/glm.hpp>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Rigidbody.h"

class WallBlocksBehavious : public Engine::Component {
 public:
  /// The wall's trigger volume; switched off by the burst.
  Engine::Ref<Engine::Collider> Collider;
  /// The wall's blocks (FecthBlocks fills it).
  std::vector<Engine::Ref<Engine::Rigidbody>> blocks;
  /// Burst centre from the player's body: y along its up, z along its forward (x unused).
  glm::vec3 exploPosOffset{0.0f, 0.5f, -0.5f};
  float radius = 6.0f;
  float power = 8.0f;
  float upwardModifier = 1.0f;

  /// blocks = every rigid body in this object and below.
  void FecthBlocks();
  void OnTriggerEnter(Engine::Collider& other) override;

  /// Whether the wall has burst.
  bool burst() const { return _burst; }

 private:
  bool _burst = false;
};
