#pragma once
// The fight and end screen the game plays until the real fight exists: the enemy is regenerated at
// every level reset and beaten a moment after the fight starts, and the end screen prepares the next
// level shortly after.

#include "engine/core/Ref.h"
#include "engine/core/Routine.h"
#include "game/flow/EndScreenBehaviour.h"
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

class ShortEndScreen : public EndScreenBehaviour {
 public:
  double secondsBeforeNextLevel = 0.5;
  void EndLevel(bool isWin, const Level& level) override;

 private:
  Engine::Routine NextLevelLater();
};
