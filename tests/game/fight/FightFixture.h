#pragma once
// The game scene with the real fight (small designer data, a recording end screen), and recorders
// for the fighters' attack starts.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "../support/GameFixture.h"
#include "game/fight/ArmAttackBehaviour.h"
#include "game/fight/FightManager.h"
#include "game/fight/FloatingTextBehaviour.h"
#include "game/fight/MonsterFightBehaviour.h"

namespace GameTests {

/// A fighter that only counts the attacks it is asked to start.
struct CountingFighter : MonsterFightBehaviour {
  int starts = 0;
  void StartAttack() override { ++starts; }
};

class FightFixture : public ::testing::Test {
 protected:
  /// Builds the scene and prepares the first level (state PreGame).
  void SetUp() override;
  /// Runs the level to the finish the short way: state EndGame, the fight started.
  void EnterFight();
  /// Completes `count` of the player's arm slots (fully grown arms).
  void GrowPlayerArms(int count);
  /// The texts of the floating numbers alive now, oldest first.
  std::vector<std::string> FloatingTexts();
  /// Swaps the enemy's (or the player's) fighter for a counter.
  CountingFighter& CountEnemyAttacks();
  CountingFighter& CountPlayerAttacks();

  MyGameManager::GameState state() const { return parts.manager->state(); }

  Journal journal;
  Engine::Testing::Simulation sim;
  GameSceneParts parts;
  FightManager* fight = nullptr;
  RecordingEndScreen* endScreen = nullptr;
};

}  // namespace GameTests
