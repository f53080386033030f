/*
 * Stops the enemy's body and moves it to the spot its callback names, then switches on each arm
 * and leg slot and has it draw a family, while the body gets a random one of the manager's bad
 * families.
 */
#include "game/monster/RandomMonsterGenerator.h"

#include "engine/random/RandomElement.h"
#include "game/core/IGameRegistry.h"
#include "game/monster/BodyManager.h"
#include "game/monster/MonsterApearenceBehaviour.h"

void RandomMonsterGenerator::Reset() {
  if (Engine::Rigidbody* body = Rigidbody.Get()) body->SetVelocity(glm::vec3(0.0f));
  // An unset callback and one that returns null end the same way: the pose stays, but the look is
  // still redrawn.
  if (Engine::GameObject* spot = enemySpot ? enemySpot() : nullptr) {
    const glm::vec3 position = spot->transform().position();
    const glm::quat rotation = spot->transform().rotation();
    if (target) target->transform().SetPositionAndRotation(position, rotation);
    if (MonsterApearenceBehaviour) MonsterApearenceBehaviour->transform().SetPositionAndRotation(position, rotation);
  }
  if (Stepper) Stepper->SetEnabled(true);
  RandomiseAppearence();
}

void RandomMonsterGenerator::RandomiseAppearence() {
  ::MonsterApearenceBehaviour& monster = *MonsterApearenceBehaviour;
  // A slot is switched on before it draws its family.
  for (const auto& leg : monster.LegAppearenceBehaviours)
    if (leg) {
      leg->SetActive(true, true);
      leg->RandomLimbType();
    }
  for (const auto& arm : monster.ArmsAppearenceBehaviours)
    if (arm) {
      arm->SetActive(true, true);
      arm->RandomLimbType();
    }
  BodyManager->SetBody(Engine::RandomElement(IGameRegistry::FindGameManager()->badLimbs()));
}
