#pragma once
// A game scene built from small designer data, with recorders for the parts still to come.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/random/Random.h"
#include "engine/testing/Simulation.h"
#include "game/scene/GameScene.h"

namespace GameTests {

using Journal = std::vector<std::string>;

struct RecordingFight : FightManager {
  Journal* journal = nullptr;
  std::vector<LimbType> goodSeenAtRefresh;
  void OnRefreshLevel() override;
  void StartFight() override { journal->push_back("fight.StartFight"); }
};

struct RecordingEndScreen : EndScreenBehaviour {
  Journal* journal = nullptr;
  void EndLevel(bool isWin, const Level& level) override {
    journal->push_back(std::string("end.EndLevel ") + (isWin ? "win " : "loss ") + level.LevelName);
  }
};

struct RecordingMonster : MonsterApearenceBehaviour {
  Journal* journal = nullptr;
  std::size_t legs = 0;
  void Reset() override { journal->push_back("monster.Reset"); }
  std::size_t FullyGrownLegCount() const override { return legs; }
};

struct RecordingBody : BodyManager {
  Journal* journal = nullptr;
  void SetBody(LimbType family) override { journal->push_back("body.SetBody " + std::string(LimbTypeName(family))); }
};

/// Three straight chunks of 10 units; three levels A, B, C.
GameAssets SmallAssets(const std::string& levelsJson = "");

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

  Journal journal;
  Engine::Testing::Simulation sim;
  GameSceneParts parts;
  RecordingFight* fight = nullptr;
  RecordingEndScreen* endScreen = nullptr;
  RecordingMonster* monster = nullptr;
  RecordingBody* body = nullptr;
  int frameworkStarts = 0;
  std::uint64_t frameworkStartFrame = 0;
};

}  // namespace GameTests
