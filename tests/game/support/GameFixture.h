#pragma once
// A game scene built from small designer data (and the shipped monster data), with recorders for
// the fight and the end screen.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/random/Random.h"
#include "engine/testing/Simulation.h"
#include "game/flow/CoinCollectFx.h"
#include "game/scene/GameScene.h"

namespace GameTests {

using Journal = std::vector<std::string>;

struct RecordingFight : FightManager {
  Journal* journal = nullptr;
  std::vector<LimbType> goodSeenAtRefresh;
  /// The player's fully grown legs when the fight was refreshed (the player is reset after it).
  std::size_t playerLegsAtRefresh = 0;
  /// Regenerated at every refresh, as the fight does.
  Engine::Ref<RandomMonsterGenerator> Enemy;
  void OnRefreshLevel() override;
  void StartFight() override { journal->push_back("fight.StartFight"); }
  /// Records only: the fight loop's own per-frame step (taps, the enemy's timer) does not run.
  void Update() override {}
};

struct RecordingEndScreen : EndScreenBehaviour {
  Journal* journal = nullptr;
  void EndLevel(bool isWin, const Level& level) override {
    journal->push_back(std::string("end.EndLevel ") + (isWin ? "win " : "loss ") + level.LevelName);
  }
};

/// The shipped monster data (assets/monster.json) for the families of `limbsInGame`.
std::shared_ptr<const MonsterSettings> ShippedMonsters(const std::vector<LimbType>& limbsInGame);

/// Three straight chunks of 10 units; three levels A, B, C.
GameAssets SmallAssets(const std::string& levelsJson = "");
/// The small game data with another end chunk and other straights (`levelsJson` names them).
GameAssets SmallAssets(const std::string& levelsJson, const std::string& endJson, const std::string& straightsJson);

class GameFixture : public ::testing::Test {
 protected:
  /// Builds the scene; `framework` true lets the game manager start on its own in frame 5.
  void Build(GameAssets assets = SmallAssets(), bool framework = true);
  void BuildAndPrepare(GameAssets assets = SmallAssets()) {
    Build(std::move(assets));
    sim.RunFrames(5);
  }
  /// The store file's text, or "" when absent.
  std::string SaveFileText() const;
  /// Drives the player from the start to the finish with a drag and returns whether the end was reached.
  bool RunToFinish(int maxFrames = 3000);

  /// Set before Build: the game's own end screen instead of the recorder, and its coin pool's size.
  bool realEndScreen = false;
  int coinPool = 50;

  Journal journal;
  Engine::Testing::Simulation sim;
  GameSceneParts parts;
  RecordingFight* fight = nullptr;
  RecordingEndScreen* endScreen = nullptr;
  /// The game's end screen and flying coins (realEndScreen).
  EndScreenBehaviour* realScreen = nullptr;
  CoinCollectFx* coinFx = nullptr;
  /// The player's monster.
  MonsterApearenceBehaviour& monster() { return *parts.monster.monster; }
  int frameworkStarts = 0;
  std::uint64_t frameworkStartFrame = 0;
};

}  // namespace GameTests
