// Whole levels on the shipped designer data, played by the bot from drag to claim: the save file
// after each, a quit in the middle of a level and a restart, and a determinism golden.

#include <gtest/gtest.h>
#include <signal.h>

#include <cmath>
#include <cstdlib>
#include <cstring>
#include <map>
#include <random>

#include "engine/core/Application.h"
#include "engine/files/Files.h"
#include "engine/files/TempFolder.h"
#include "engine/random/Random.h"
#include "engine/testing/Simulation.h"
#include "game/app/StateHash.h"
#include "game/scene/GameScene.h"
#include "game/scene/LevelReport.h"
#include "game/scene/SceneAssets.h"
#include "tests/support/ChildProcess.h"

namespace GameTests {
namespace {

using State = MyGameManager::GameState;

constexpr int kLevelFrames = 60 * 120;

// The whole game in a simulation that keeps its save file in `folder`, the bot at the controls.
struct Game {
  explicit Game(const std::filesystem::path& folder, std::uint64_t seed) : sim(Options(folder)) {
    Engine::Random::InitState(seed);
    GameSceneOptions options;
    options.bot = true;
    parts = BuildGameScene(sim.scene(), LoadSceneAssets(GameAssets::DefaultFolder()), options);
    report = std::make_unique<LevelReport>(*parts.manager, nullptr);
    report->WatchEndScreen(*parts.registry->EndBehaviour);
    claims = parts.registry->EndBehaviour->OnClaim.Connect([this](int c) { claimed += c; });
  }
  static Engine::Testing::SimulationOptions Options(const std::filesystem::path& folder) {
    Engine::Testing::SimulationOptions options;
    options.dataFolder = folder;
    return options;
  }
  std::string SaveText() const {
    return Engine::Files::ReadAllText(Engine::Files::PersistentDataPath() / "ZUT_MainDatas.data").value_or("");
  }
  /// Plays until `levels` levels have had their coins banked and the next level is prepared.
  bool PlayUntilBanked(int levels) {
    return sim.RunUntil([&] { return report->banked() >= levels; }, kLevelFrames * levels);
  }

  Engine::Testing::Simulation sim;
  GameSceneParts parts;
  std::unique_ptr<LevelReport> report;
  int claimed = 0;
  Engine::ScopedConnection claims;
};

class WholeGameTest : public ::testing::Test {
 protected:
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
      EXPECT_EQ(texts.back(),
                R"({"LevelIndex":)" + std::to_string(level) + R"(,"CoinsCount":)" + std::to_string(game.claimed) + "}");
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
  EXPECT_EQ(texts,
            (std::vector<std::string>{R"({"LevelIndex":1,"CoinsCount":15})", R"({"LevelIndex":2,"CoinsCount":67})",
                                      R"({"LevelIndex":2,"CoinsCount":67})"}));

  // Started again, the game picks up at the third level with the banked coins and plays it out.
  Game again(data.Path(), 6);
  ASSERT_TRUE(again.sim.RunUntil([&] { return again.report->prepared() >= 1; }, 20));
  EXPECT_EQ(again.parts.manager->TotalCoins, bankedBeforeQuit);
  EXPECT_EQ(again.parts.manager->CurrentLevel.LevelName,
            LoadSceneAssets(GameAssets::DefaultFolder()).catalogue->Levels.at(2).LevelName);
  ASSERT_TRUE(again.PlayUntilBanked(1)) << again.report->lastLine();
  EXPECT_EQ(again.SaveText(),
            R"({"LevelIndex":3,"CoinsCount":)" + std::to_string(bankedBeforeQuit + again.claimed) + "}");
  EXPECT_EQ(again.SaveText(), R"({"LevelIndex":3,"CoinsCount":122})");
}

// The recordings' hasher: reals rounded to a thousandth, so the hash speaks of where things are.
using Hash = Fnv;

// The first level of a seeded game played through without a stop: the frame (counted from the
// scene's creation) its end screen opened, the claim as it stood at each frame of the end screen
// (walls the flung enemy breaks raise it), the frame its claim was pressed, its last coin landed
// and the next level was prepared.
struct EndScreenTimeline {
  int ended = 0;
  int claimedAt = 0;
  int bankedAt = 0;
  int nextPrepared = 0;
  int claim = 0;
  std::map<int, int> claimAt;
};

constexpr std::uint64_t kKillSeed = 1;

EndScreenTimeline PlayFirstLevelThrough(const std::filesystem::path& folder) {
  Game game(folder, kKillSeed);
  EndScreenTimeline timeline;
  MyGameManager& manager = *game.parts.manager;
  for (int frame = 1; frame <= kLevelFrames; ++frame) {
    const bool wasEndScreen = manager.state() == State::EndScreen;
    const int claimedBefore = game.report->claimed();
    game.sim.Step();
    if (!wasEndScreen && manager.state() == State::EndScreen) timeline.ended = frame;
    if (timeline.ended && !timeline.claimedAt && game.report->claimed() > claimedBefore) timeline.claimedAt = frame;
    if (timeline.ended && !timeline.bankedAt && manager.pendingClaim() == 0 && manager.TotalCoins > 0)
      timeline.bankedAt = frame;
    if (manager.state() == State::EndScreen) timeline.claimAt[frame] = manager.CoinsThisLevel * manager.CoinsMultiplier;
    if (game.report->banked() >= 1) {
      timeline.nextPrepared = frame;
      break;
    }
  }
  timeline.claim = game.claimed;
  return timeline;
}

// The child of the kill test: plays the seeded first level on ORV_KILL_FOLDER and dies by SIGKILL,
// with no clean-up of any kind, right after frame ORV_KILL_FRAME and the saves it made have landed.
// (The simulation plays a frame in microseconds, far faster than a save reaches the disk off the
// frame; a kill while one is in flight leaves the version before, which DataManagerCrashTests
// holds to.)
TEST(DISABLED_EndScreenKillChild, Run) {
  const char* folder = std::getenv("ORV_KILL_FOLDER");
  const char* frame = std::getenv("ORV_KILL_FRAME");
  if (!folder || !frame) _exit(3);
  Game game(folder, kKillSeed);
  for (int i = std::atoi(frame); i > 0; --i) game.sim.Step();
  Engine::Files::FlushWrites();
  ::raise(SIGKILL);
  _exit(4);
}

// A quit on the end screen — the player closing the game, SIGTERM, SIGINT, the end of --seconds:
// all end in Application::Quit — keeps the level's claim: the next start banks it once and goes
// on with the next level. At any moment from the level's end to the next level's start.
TEST_F(WholeGameTest, AQuitAnywhereOnTheEndScreenKeepsTheClaimForTheNextStart) {
  const EndScreenTimeline through = PlayFirstLevelThrough(data.Path() / "through");
  ASSERT_GT(through.ended, 0);
  ASSERT_GT(through.claim, 0) << "the seeded first level must have coins to claim";
  ASSERT_GT(through.claimedAt, through.ended);
  ASSERT_GT(through.nextPrepared, through.claimedAt);
  const std::string nextLevel = LoadSceneAssets(GameAssets::DefaultFolder()).catalogue->Levels.at(1).LevelName;
  // The end screen's first frame, the wait for the button, the press, the flight, the last pause.
  for (const int frame : {through.ended, (through.ended + through.claimedAt) / 2, through.claimedAt - 1,
                          through.claimedAt, through.claimedAt + 10, through.nextPrepared - 1}) {
    SCOPED_TRACE("quit after frame " + std::to_string(frame));
    const auto folder = data.Path() / ("quit-" + std::to_string(frame));
    {
      Game game(folder, kKillSeed);
      game.sim.RunFrames(frame);
      ASSERT_EQ(game.parts.manager->state(), State::EndScreen);
      Engine::Application::Quit();
    }
    Game again(folder, 7);
    ASSERT_TRUE(again.sim.RunUntil([&] { return again.report->prepared() >= 1; }, 20));
    const int expected = frame >= through.claimedAt ? through.claim : through.claimAt.at(frame);
    EXPECT_EQ(again.parts.manager->TotalCoins, expected);
    EXPECT_EQ(again.parts.manager->CurrentLevel.LevelName, nextLevel);
    if (frame < through.bankedAt) {
      EXPECT_NE(again.parts.manager->progressNote.find("-> " + std::to_string(expected) + " coins)"), std::string::npos)
          << again.parts.manager->progressNote;
    } else {
      EXPECT_EQ(again.parts.manager->progressNote, "");  // banked and saved before the quit
    }
    // Banked once: a second start after a clean run of the next level does not bank it again.
    ASSERT_TRUE(again.PlayUntilBanked(1)) << again.report->lastLine();
    EXPECT_EQ(again.SaveText(), R"({"LevelIndex":2,"CoinsCount":)" + std::to_string(expected + again.claimed) + "}");
  }
}

// SIGKILL at random frames of the end screen, from the level's end to the next level's start (a
// share of them in each part of it, so each part is certainly hit): after each restart the banked
// total is what the run played through banks — or, before the flung enemy has broken its last
// wall, the claim as it stood at the kill. Never less, never twice.
TEST_F(WholeGameTest, KillsAtRandomMomentsOfTheEndScreenNeitherLoseNorDoubleTheClaim) {
  const EndScreenTimeline through = PlayFirstLevelThrough(data.Path() / "through");
  ASSERT_GT(through.claim, 0);
  ASSERT_GT(through.nextPrepared, through.claimedAt);
  // The seeded level's enemy breaks a multiplier wall after the fight: the claim the end screen
  // opens with is not yet the one claimed.
  ASSERT_LT(through.claimAt.at(through.ended), through.claim);
  std::mt19937 random(20270103);
  struct Span {
    int from, to;  // frames, inclusive
  };
  const Span spans[] = {{through.ended, through.claimedAt - 1},         // before the button is pressed
                        {through.claimedAt, through.bankedAt - 1},      // coins in flight
                        {through.bankedAt, through.nextPrepared - 1}};  // banked, before the next level
  constexpr int kKillsPerSpan = 4;
  int kill = 0;
  for (const Span& span : spans) {
    ASSERT_LE(span.from, span.to);
    std::uniform_int_distribution<int> pick(span.from, span.to);
    for (int i = 0; i < kKillsPerSpan; ++i, ++kill) {
      const int frame = pick(random);
      SCOPED_TRACE("kill " + std::to_string(kill) + " after frame " + std::to_string(frame));
      const auto folder = data.Path() / ("kill-" + std::to_string(kill));
      Engine::Files::CreateDirectories(folder);
      const pid_t child =
          TestSupport::SpawnSelf("DISABLED_EndScreenKillChild.Run",
                                 {{"ORV_KILL_FOLDER", folder.string()}, {"ORV_KILL_FRAME", std::to_string(frame)}},
                                 (folder / "child.txt").string());
      ASSERT_GT(child, 0);
      int status = 0;
      ASSERT_EQ(waitpid(child, &status, 0), child);
      ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL)
          << Engine::Files::ReadAllText(folder / "child.txt").value_or("");
      std::filesystem::remove(folder / "child.txt");
      Game again(folder, 7);
      ASSERT_TRUE(again.sim.RunUntil([&] { return again.report->prepared() >= 1; }, 20));
      const int expected = frame >= through.claimedAt ? through.claim : through.claimAt.at(frame);
      EXPECT_EQ(again.parts.manager->TotalCoins, expected);
      EXPECT_EQ(again.parts.manager->CurrentLevel.LevelName,
                LoadSceneAssets(GameAssets::DefaultFolder()).catalogue->Levels.at(1).LevelName);
    }
  }
}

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
    std::snprintf(line, sizeof line,
                  "%s coins %d x%d total %d frame %llu player (%.3f %.3f %.3f) enemy (%.3f %.3f %.3f)\n",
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
  EXPECT_EQ(hash, 0x4574931f1cd1b7faull) << std::hex << "0x" << hash << "\n" << trace;
}

}  // namespace
}  // namespace GameTests
