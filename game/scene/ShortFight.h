#pragma once
// The fight the game plays until the real fight exists: the enemy is regenerated at every level
// reset and beaten a moment after the fight starts.

#include "engine/core/Ref.h"
#include "engine/core/Routine.h"
#include "game/flow/FightManager.h"
#include "game/monster/RandomMonsterGenerator.h"

class ShortFightManager : public FightManager {
 public:
  /// Seconds from the start of the fight to the win.
  double fightSeconds = 1.0;
  /// The enemy regenerated at every level reset (optional).
  Engine::Ref<RandomMonsterGenerator> Enemy;

  void OnRefreshLevel() override;
  void StartFight() override;

 private:
  Engine::Routine WinLater();
};
