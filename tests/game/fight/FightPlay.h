#pragma once
// Whole fights on the shipped data: the steering bot runs a level to the finish, then a scripted
// finger taps at a set rate; the caller may look at every frame of the fight.

#include <cstdint>
#include <functional>

#include "engine/testing/Simulation.h"
#include "game/scene/GameScene.h"

namespace GameTests {

struct FightPlayOptions {
  std::uint64_t seed = 1;
  /// The saved level index the game starts from (0 is the first shipped level).
  int levelIndex = 0;
  /// Seconds from the fight's start to the first tap, and between taps; 0 never taps.
  double reaction = 0.5;
  double tapInterval = 0.25;
  int screenWidth = 540;
  int screenHeight = 960;
  /// Called after every frame of the fight with the seconds since it started.
  std::function<void(GameSceneParts&, double)> eachFrame;
};

struct FightPlayResult {
  bool reached = false;  // the finish was reached
  bool decided = false;  // the fight ended within 30 s
  bool won = false;
  double seconds = 0;  // from the fight's start to its outcome
  float gauge = 0;
  int taps = 0;
  /// The farthest either fighter got from where it stood at the fight's start (m, along the ground).
  float enemyStray = 0;
  float playerStray = 0;
};

FightPlayResult PlayFight(const FightPlayOptions& options);

}  // namespace GameTests
