#pragma once
// Static access to the current runtime's physics world, as game code reads it.

#include <cstdint>
#include <glm/glm.hpp>
#include <limits>
#include <vector>

#include "engine/physics/RaycastHit.h"

namespace Engine {

class Collider;

struct Physics {
  /// Every layer (0..31).
  static constexpr std::uint32_t AllLayers = 0xFFFFFFFFu;
  static constexpr float Infinity = std::numeric_limits<float>::infinity();

  /// Gravity in m/s². Default (0, -9.81, 0).
  static glm::vec3 gravity();
  static void SetGravity(const glm::vec3& gravity);

  /// The nearest collider hit by the ray from `origin` along `direction` within `maxDistance`
  /// (filled into `hit` when given). Colliders whose object's layer is not in `layerMask` are
  /// skipped, and triggers when `includeTriggers` is false. A zero direction hits nothing.
  static bool Raycast(const glm::vec3& origin, const glm::vec3& direction, float maxDistance = Infinity,
                      RaycastHit* hit = nullptr, std::uint32_t layerMask = AllLayers, bool includeTriggers = true);
  /// Every collider on the ray, nearest first.
  static std::vector<RaycastHit> RaycastAll(const glm::vec3& origin, const glm::vec3& direction,
                                            float maxDistance = Infinity, std::uint32_t layerMask = AllLayers,
                                            bool includeTriggers = true);
  /// Every collider overlapping the sphere.
  static std::vector<Collider*> OverlapSphere(const glm::vec3& center, float radius,
                                              std::uint32_t layerMask = AllLayers, bool includeTriggers = true);
  /// Places every collider and body from its transform now (steps and queries do it themselves).
  static void SyncTransforms();
};

}  // namespace Engine
