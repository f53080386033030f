/*
 * Holds the list of a wall's blocks and, on the first outside contact, lifts their constraints and
 * pushes them apart. FecthBlocks must have run before that contact, since an empty list leaves
 * nothing to free.
 */
#include "game/track/WallBlocksBehavious.h"

#include "engine/core/GameObject.h"
#include "engine/haptics/Haptics.h"
#include "game/core/IGameRegistry.h"
#include "game/monster/BodyManager.h"
#include "game/monster/MonsterLinks.h"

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
  const IPlayer* player = IGameRegistry::FindPlayer();
  const auto* monsterPlayer = dynamic_cast<const IMonsterPlayer*>(player);
  const BodyManager* playerBody = monsterPlayer ? monsterPlayer->body() : nullptr;
  // Falls back from the monster's body to the player's root, and with no player to the wall
  // itself, so a centre exists in each case.
  const Engine::Transform* body = playerBody ? &playerBody->transform() : player ? &player->root() : &transform();
  const glm::vec3 centre = body->position() + body->up() * exploPosOffset.y + body->forward() * exploPosOffset.z;
  for (const auto& ref : blocks) {
    Engine::Rigidbody* block = ref.Get();
    if (!block) continue;
    // Cleared before the push, so that constraints cannot hold back the motion it gives.
    block->SetConstraints(Engine::RigidbodyConstraints::None);
    block->AddExplosionForce(power, centre, radius, upwardModifier, Engine::ForceMode::VelocityChange);
  }
}
