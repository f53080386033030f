/*
 * Finds the monster a collider belongs to, or null when there is none. The collider's own object
 * is searched first, then the object of its attached rigidbody.
 */
#include "game/monster/MonsterContact.h"

#include "engine/core/GameObject.h"
#include "engine/physics/Rigidbody.h"
#include "game/monster/MonsterApearenceBehaviour.h"
#include "game/monster/MonsterLinks.h"

namespace {

MonsterApearenceBehaviour* MonsterOfObject(Engine::GameObject& object) {
  // A player's link takes precedence over the hierarchy; when it yields no monster, the parents
  // are searched, and the children last.
  if (const IMonsterPlayer* player = object.GetComponentInParent<IMonsterPlayer>())
    if (MonsterApearenceBehaviour* monster = player->monster()) return monster;
  if (auto* monster = object.GetComponentInParent<MonsterApearenceBehaviour>()) return monster;
  return object.GetComponentInChildren<MonsterApearenceBehaviour>();
}

}  // namespace

MonsterApearenceBehaviour* MonsterOf(Engine::Collider& other) {
  if (MonsterApearenceBehaviour* monster = MonsterOfObject(other.gameObject())) return monster;
  if (Engine::Rigidbody* body = other.attachedRigidbody()) return MonsterOfObject(body->gameObject());
  return nullptr;
}
