#pragma once
// Puts the enemy at the end of the freshly assembled track and gives it a new random look made only
// of the level's bad families: every slot fully grown, each slot's family and the body's drawn
// independently.

#include <functional>

#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/core/Ref.h"
#include "engine/locomotion/LegStepper.h"
#include "engine/physics/Rigidbody.h"

class MonsterApearenceBehaviour;
class BodyManager;
class MonsterFightBehaviour;

class RandomMonsterGenerator : public Engine::Component {
 public:
  Engine::Ref<::MonsterApearenceBehaviour> MonsterApearenceBehaviour;
  /// The enemy's oriented root (orients the defeat impulse).
  Engine::Ref<Engine::GameObject> target;
  /// Where the enemy waits for the fight, asked at each Reset: the end chunk of the track assembled
  /// last (the game scene points it there). With no spot the enemy stays where it is.
  std::function<Engine::GameObject*()> enemySpot;
  Engine::Ref<::MonsterFightBehaviour> MonsterFightBehaviour;
  Engine::Ref<::BodyManager> BodyManager;
  Engine::Ref<Engine::Rigidbody> Rigidbody;
  Engine::Ref<Engine::LegStepper> Stepper;

  /// At every level reset, after the track is built and the families chosen: back to the end
  /// chunk's enemy position, at rest, stepper on, new random look.
  void Reset();

 private:
  void RandomiseAppearence();
};
