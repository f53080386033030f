#include "game/fight/MonsterFightBehaviour.h"

#include <cmath>
#include <string>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/core/Runtime.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/physics/Collider.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/random/RandomElement.h"
#include "game/core/IGameRegistry.h"
#include "game/fight/ArmAttackBehaviour.h"
#include "game/fight/FightLinks.h"
#include "game/fight/FightManager.h"
#include "game/fight/FloatingTextBehaviour.h"
#include "game/monster/BodyManager.h"
#include "game/monster/MonsterApearenceBehaviour.h"

void MonsterFightBehaviour::Awake() { isPlayer = gameObject().GetComponent<IPlayerSteering>() != nullptr; }

std::vector<ArmAppearenceBehaviour*> MonsterFightBehaviour::AttackCandidates() const {
  std::vector<ArmAppearenceBehaviour*> candidates;
  const ::MonsterApearenceBehaviour* monster = MonsterApearenceBehaviour.Get();
  if (!monster) return candidates;
  for (const auto& arm : monster->fullyGrowedArms)
    if (arm) candidates.push_back(arm.Get());
  for (const auto& arm : monster->fullyGrowedArms)
    if (arm && !(arm->ArmAttackBehaviour && arm->ArmAttackBehaviour->IsAttacking)) candidates.push_back(arm.Get());
  return candidates;
}

void MonsterFightBehaviour::StartAttack() {
  const std::vector<ArmAppearenceBehaviour*> candidates = AttackCandidates();
  if (candidates.empty()) return;
  if (ArmAttackBehaviour* driver = Engine::RandomElement(candidates)->ArmAttackBehaviour.Get()) driver->Attack();
}

void MonsterFightBehaviour::OnAttackLand() {
  if (FightManager* fight = FindFightManager()) fight->OnAttackLand(isPlayer);
}

void MonsterFightBehaviour::FixedUpdate() {
  if (!_hasStance || (standStiffness <= 0 && standDamping <= 0)) return;
  const IGameManager* manager = IGameRegistry::FindGameManager();
  if (!manager || manager->state() != IGameManager::GameState::EndGame) return;
  Engine::Rigidbody* body = Rigidbody.Get();
  if (!body || body->isKinematic()) return;
  const float dt = Engine::Time::fixedDeltaTime();
  glm::vec3 away = body->transform().position() - _stance;
  away.y = 0;
  glm::vec3 velocity = body->velocity();
  const glm::vec3 sideways(velocity.x, 0, velocity.z);
  // Implicit in the braking, so a large damping never reverses the speed within one step.
  const glm::vec3 next = (sideways - away * (standStiffness * dt)) / (1.0f + standDamping * dt);
  velocity.x = next.x;
  velocity.z = next.z;
  body->SetVelocity(velocity);
}

void MonsterFightBehaviour::OnTakeDamage(int damageTaken) {
  if (Engine::Rigidbody* body = Rigidbody.Get()) {
    const Engine::Transform& t = body->transform();
    if (!_hasStance) {
      _stance = t.position();
      _hasStance = true;
    }
    MakeFighterBodyDynamic(*body);
    const glm::vec3 at = t.position() + glm::vec3(0, 1, 0) * t.localScale().y;
    body->AddForceAtPosition(-t.forward() * impactForce, at, Engine::ForceMode::VelocityChange);
  }
  if (::BodyManager* bodies = BodyManager.Get()) bodies->TakeDamage();
  const glm::vec3 base = Rigidbody ? Rigidbody->transform().position() : transform().position();
  FloatingTextBehaviour::Instantiate(base + glm::vec3(0, 2, 0), "-" + std::to_string(damageTaken), 0.5f, 10.0f,
                                     Engine::Color(1, 0, 0, 1), 10.0f, 5.0f);
}

void MakeFighterBodyDynamic(Engine::Rigidbody& body) {
  if (body.isKinematic()) {
    // The player's root carries only its trigger while it runs; as a dynamic body it needs a solid
    // shape, or it would fall through the floor at the first push.
    for (Engine::Collider* collider : body.gameObject().GetComponents<Engine::Collider>())
      collider->SetIsTrigger(false);
    body.SetIsKinematic(false);
    // Moved by its follower, it carries that motion's speed; the push starts from rest.
    body.SetVelocity(glm::vec3(0.0f));
    body.SetAngularVelocity(glm::vec3(0.0f));
  }
  // The world rebinds the body and takes its pose from the transform (the follower parked it)
  // before the push arrives, not at the next step, so the push is neither lost nor misplaced.
  Engine::PhysicsWorld::Of(Engine::Runtime::Current()).SyncTransforms();
  body.WakeUp();
}
