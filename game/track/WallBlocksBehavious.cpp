#include "game/track/WallBlocksBehavious.h"

#include "engine/core/GameObject.h"
#include "engine/haptics/Haptics.h"
#include "game/flow/Character.h"
#include "game/flow/ReferenceManager.h"

void WallBlocksBehavious::FecthBlocks() {
  blocks.clear();
  for (Engine::Rigidbody* body : gameObject().GetComponentsInChildren<Engine::Rigidbody>(true))
    blocks.emplace_back(body);
}

void WallBlocksBehavious::OnTriggerEnter(Engine::Collider& other) {
  // Contacts already gathered in this step may still arrive after the trigger is off.
  if (_burst) return;
  // The wall's own blocks are not something running into it.
  for (const auto& block : blocks)
    if (block && other.attachedRigidbody() == block.Get()) return;
  _burst = true;
  if (Engine::Collider* trigger = Collider.Get()) trigger->SetEnabled(false);
  const Character* player = ReferenceManager::player();
  const Engine::Transform* body = player && player->BodyManager ? &player->BodyManager->transform()
                                  : player                      ? &player->transform()
                                                                : &transform();
  const glm::vec3 centre = body->position() + body->up() * exploPosOffset.y + body->forward() * exploPosOffset.z;
  for (const auto& ref : blocks) {
    Engine::Rigidbody* block = ref.Get();
    if (!block) continue;
    block->SetConstraints(Engine::RigidbodyConstraints::None);
    block->AddExplosionForce(power, centre, radius, upwardModifier, Engine::ForceMode::VelocityChange);
  }
}
