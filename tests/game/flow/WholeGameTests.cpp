// Whole levels on the shipped designer data, played by the bot from drag to claim: the save file
// after each, a quit in the middle of a level and a restart, and a determinism golden.

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>

#include "engine/core/Application.h"
#include "engine/files/Files.h"
#include "engine/files/TempFolder.h"
#include "engine/random/Random.h"
#include "engine/testing/Simulation.h"
#include "game/scene/GameScene.h"
#include "game/scene/LevelReport.h"

namespace GameTests {
namespace {

using State = MyGameManager::GameState;

constexpr int kLevelFrames = 60 * 120;

// The whole game in a simulation that keeps its save file in `folder`, the bot at the controls.
struct Game {
  explicit Game(const std::filesystem::path& folder, std::uint64_t seed) : sim(Options()) {
    Engine::Files::SetPersistentDataPath(folder);
    Engine::Random::InitState(seed);
    GameSceneOptions options;
    options.bot = true;
    parts = BuildGameScene(sim.scene(), GameAssets::Load(GameAssets::DefaultFolder()), options);
    report = std::make_unique<LevelReport>(*parts.manager, nullptr);
    report->WatchEndScreen(*parts.registry->EndBehaviour);
    claims = parts.registry->EndBehaviour->OnClaim.Connect([this](int c) { claimed += c; });
  }
  static Engine::Testing::SimulationOptions Options() {
    Engine::Testing::SimulationOptions options;
    options.tempDataFolder = false;
    return options;
  }
  std::string SaveText() const {
    return Engine::Files::ReadAllText(Engine::Files::PersistentDataPath() / "ZUT_MainDatas.data").value_or("");
  }
  /// Plays until `levels` levels have had their coins banked and the next level is prepared.
  bool PlayUntilBanked(int levels) { return sim.RunUntil([&] { return report->banked() >= levels; }, kLevelFrames * levels); }

  Engine::Testing::Simulation sim;
  GameSceneParts parts;
  std::unique_ptr<LevelReport> report;
  int claimed = 0;
  Engine::ScopedConnection claims;
};

class WholeGameTest : public ::testing::Test {
 protected:
  void TearDown() override { Engine::Files::ResetPersistentDataPath(); }
  Engine::TempFolder data;
};

TEST_F(WholeGameTest, ThreeLevelsFromDragToClaimSaveAsTheyGoAndAQuitMidLevelLosesNothing) {
  std::vector<std::string> texts;
  int bankedBeforeQuit = 0;
  {
    Game game(data.Path(), 5);
    for (int level = 1; level <= 2; ++level) {
      ASSERT_TRUE(game.PlayUntilBanked(level)) << game.report->lastLine();
      texts.push_back(game.SaveText());
      EXPECT_EQ(texts.back(), R"({"LevelIndex":)" + std::to_string(level) + R"(,"CoinsCount":)" +
                                  std::to_string(game.claimed) + "}");
      EXPECT_EQ(game.parts.manager->TotalCoins, game.claimed);
    }
    EXPECT_EQ(game.report->claimed(), 2);
    // The third level: quit halfway down the track, coins picked up but not claimed.
    ASSERT_TRUE(game.sim.RunUntil([&] { return game.report->started() >= 3; }, kLevelFrames));
    game.sim.RunSeconds(4.0);
    ASSERT_EQ(game.parts.manager->state(), State::Game);
    bankedBeforeQuit = game.parts.manager->TotalCoins;
    Engine::Application::Quit();
    texts.push_back(game.SaveText());
    EXPECT_EQ(texts.back(), texts[1]);
  }
  // The same levels and totals, frame for frame, every run.
  EXPECT_EQ(texts, (std::vector<std::string>{R"({"LevelIndex":1,"CoinsCount":3})", R"({"LevelIndex":2,"CoinsCount":51})",
                                             R"({"LevelIndex":2,"CoinsCount":51})"}));

  // Started again, the game picks up at the third level with the banked coins and plays it out.
  Game again(data.Path(), 6);
  ASSERT_TRUE(again.sim.RunUntil([&] { return again.report->prepared() >= 1; }, 20));
  EXPECT_EQ(again.parts.manager->TotalCoins, bankedBeforeQuit);
  EXPECT_EQ(again.parts.manager->CurrentLevel.LevelName,
            GameAssets::Load(GameAssets::DefaultFolder()).catalogue->Levels.at(2).LevelName);
  ASSERT_TRUE(again.PlayUntilBanked(1)) << again.report->lastLine();
  EXPECT_EQ(again.SaveText(), R"({"LevelIndex":3,"CoinsCount":)" + std::to_string(bankedBeforeQuit + again.claimed) + "}");
  EXPECT_EQ(again.SaveText(), R"({"LevelIndex":3,"CoinsCount":62})");
}

// Mixes values into a 64-bit FNV-1a hash; reals are rounded to a thousandth first, so the hash
// speaks of where things are, not of the last bits of a float.
struct Hash {
  std::uint64_t value = 1469598103934665603ull;
  void Bytes(const void* data, size_t size) {
    const auto* p = static_cast<const unsigned char*>(data);
    for (size_t i = 0; i < size; ++i) value = (value ^ p[i]) * 1099511628211ull;
  }
  void Int(std::int64_t v) { Bytes(&v, sizeof v); }
  void Real(double v) { Int(static_cast<std::int64_t>(std::llround(v * 1000.0))); }
  void Vec(const glm::vec3& v) {
    Real(v.x);
    Real(v.y);
    Real(v.z);
  }
  void Text(const std::string& s) { Bytes(s.data(), s.size()); }
};

std::uint64_t PlayFiveSeededLevels(const std::filesystem::path& folder, std::string* trace) {
  Game game(folder, 2024);
  Hash hash;
  Engine::ScopedConnection ends = game.parts.manager->OnStateChanged.Subscribe([&](State s) {
    if (s != State::EndScreen) return;
    const glm::vec3 player = game.parts.player->transform().position();
    const glm::vec3 enemy = game.parts.enemy->transform().position();
    hash.Text(game.SaveText());
    hash.Int(game.parts.manager->TotalCoins);
    hash.Int(game.parts.manager->CoinsThisLevel);
    hash.Int(game.parts.manager->CoinsMultiplier);
    hash.Int(static_cast<std::int64_t>(Engine::Time::frameCount()));
    hash.Vec(player);
    hash.Vec(enemy);
    char line[256];
    std::snprintf(line, sizeof line, "%s coins %d x%d total %d frame %llu player (%.3f %.3f %.3f) enemy (%.3f %.3f %.3f)\n",
                  game.SaveText().c_str(), game.parts.manager->CoinsThisLevel, game.parts.manager->CoinsMultiplier,
                  game.parts.manager->TotalCoins, static_cast<unsigned long long>(Engine::Time::frameCount()), player.x,
                  player.y, player.z, enemy.x, enemy.y, enemy.z);
    *trace += line;
  });
  EXPECT_TRUE(game.PlayUntilBanked(5)) << game.report->lastLine();
  hash.Text(game.SaveText());
  hash.Int(game.report->won());
  hash.Int(game.report->lost());
  *trace += game.SaveText();
  return hash.value;
}

TEST_F(WholeGameTest, FiveSeededLevelsEndInTheCommittedState) {
  std::string trace;
  const std::uint64_t hash = PlayFiveSeededLevels(data.Path(), &trace);
  // A change of update order or of the random sequence shows here; when a change is meant, check the
  // trace and commit the new value.
  EXPECT_EQ(hash, 0x65db7f16f36d5f4dull) << std::hex << "0x" << hash << "\n" << trace;
}

}  // namespace
}  // namespace GameTests
