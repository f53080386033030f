/*
 * Forwards each static call to the physics world of the current runtime, with arguments and
 * results passed through unchanged. It keeps no state of its own, so queries and gravity changes
 * act on whichever runtime is current at the moment of the call.
 */
#include "engine/physics/Physics.h"

#include "engine/core/Runtime.h"
#include "engine/physics/PhysicsWorld.h"

namespace Engine {
namespace {

// Looked up again on every call; a stored reference could outlive its runtime or point to the
// wrong one.
PhysicsWorld& World() { return PhysicsWorld::Of(Runtime::Current()); }

}  // namespace

glm::vec3 Physics::gravity() { return World().gravity(); }
void Physics::SetGravity(const glm::vec3& gravity) { World().SetGravity(gravity); }

bool Physics::Raycast(const glm::vec3& origin, const glm::vec3& direction, float maxDistance, RaycastHit* hit,
                      std::uint32_t layerMask, bool includeTriggers) {
  return World().Raycast(origin, direction, maxDistance, hit, layerMask, includeTriggers);
}

std::vector<RaycastHit> Physics::RaycastAll(const glm::vec3& origin, const glm::vec3& direction, float maxDistance,
                                            std::uint32_t layerMask, bool includeTriggers) {
  return World().RaycastAll(origin, direction, maxDistance, layerMask, includeTriggers);
}

std::vector<Collider*> Physics::OverlapSphere(const glm::vec3& center, float radius, std::uint32_t layerMask,
                                              bool includeTriggers) {
  return World().OverlapSphere(center, radius, layerMask, includeTriggers);
}

void Physics::SyncTransforms() { World().SyncTransforms(); }

}  // namespace Engine
