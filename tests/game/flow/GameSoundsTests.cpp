// The game's sounds heard at its events: a whole level on the shipped data played by the bot in
// the headless simulation, with the sounds loaded, gives every event its sound at its moment and
// in the order a player hears them; a run that loads no sounds plays none and says nothing.

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <string>
#include <vector>

#include "engine/audio/Audio.h"
#include "engine/files/Files.h"
#include "engine/files/TempFolder.h"
#include "engine/random/Random.h"
#include "engine/testing/Simulation.h"
#include "game/flow/GameSounds.h"
#include "game/scene/GameScene.h"
#include "game/scene/LevelReport.h"
#include "game/scene/SceneAssets.h"
#include "tests/support/ProgramRun.h"

namespace GameTests {
namespace {

using State = MyGameManager::GameState;

struct SoundGame {
  explicit SoundGame(bool loadSounds) {
    Engine::Random::InitState(3);
    GameSceneOptions options;
    options.bot = true;
    parts = BuildGameScene(sim.scene(), LoadSceneAssets(GameAssets::DefaultFolder()), options);
    report = std::make_unique<LevelReport>(*parts.manager, nullptr);
    if (loadSounds) LoadGameSounds(GameSounds::DefaultFolder());
    sounds = std::make_unique<GameSounds>(*parts.manager, parts.registry->EndBehaviour.Get());
    states = parts.manager->OnStateChanged.Subscribe(
        [this](State s) { stateTimes[s] = sim.runtime().clock().unscaledTime(); });
  }
  bool PlayOneLevel() {
    return sim.RunUntil([&] { return report->banked() >= 1 && parts.manager->state() == State::PreGame; }, 60 * 120);
  }
  std::vector<std::string> Names() const {
    std::vector<std::string> names;
    for (const auto& p : Engine::Audio::Current().played()) names.push_back(p.name);
    return names;
  }

  Engine::Testing::Simulation sim;
  GameSceneParts parts;
  std::unique_ptr<LevelReport> report;
  std::unique_ptr<GameSounds> sounds;
  std::map<State, double> stateTimes;
  Engine::ScopedConnection states;
};

std::ptrdiff_t First(const std::vector<std::string>& names, const std::string& name) {
  const auto it = std::find(names.begin(), names.end(), name);
  return it == names.end() ? -1 : it - names.begin();
}
std::ptrdiff_t Last(const std::vector<std::string>& names, const std::string& name) {
  const auto it = std::find(names.rbegin(), names.rend(), name);
  return it == names.rend() ? -1 : names.rend() - it - 1;
}

TEST(GameSoundsTest, ALevelPlayedByTheBotSoundsEachEventAtItsMomentInOrder) {
  SoundGame game(true);
  ASSERT_TRUE(game.PlayOneLevel()) << game.report->lastLine();
  const std::vector<std::string> names = game.Names();
  const auto& played = Engine::Audio::Current().played();
  auto count = [&](const std::string& name) { return std::count(names.begin(), names.end(), name); };

  // The run: something picked up and passed through, coins, a limb grown.
  EXPECT_GT(count("pickup_good") + count("pickup_bad"), 0);
  EXPECT_GT(count("door_good") + count("door_bad"), 0);
  EXPECT_GT(count("coin"), 0);
  EXPECT_GT(count("limb_grown"), 0);
  // The fight: it starts once, when the finish is reached, after everything of the run.
  ASSERT_EQ(count("fight_start"), 1);
  const auto fight = First(names, "fight_start");
  EXPECT_NEAR(played[static_cast<std::size_t>(fight)].unscaledTime, game.stateTimes.at(State::EndGame), 1e-9);
  for (const char* run : {"pickup_good", "pickup_bad", "door_good", "door_bad", "limb_grown"})
    EXPECT_LT(Last(names, run), fight) << run;
  // Blows, each at a slightly different pitch, then the outcome at the moment the level ends.
  ASSERT_GE(count("hit"), 2);
  std::vector<float> hitPitches;
  for (const auto& p : played)
    if (p.name == "hit") hitPitches.push_back(p.pitch);
  for (std::size_t i = 0; i < hitPitches.size(); ++i) {
    EXPECT_GE(hitPitches[i], 0.94f);
    EXPECT_LE(hitPitches[i], 1.06f);
    if (i > 0) {
      EXPECT_NE(hitPitches[i], hitPitches[i - 1]);
    }
  }
  EXPECT_GT(First(names, "hit"), fight);
  ASSERT_EQ(game.report->ended(), 1);
  const std::string outcome = game.report->won() == 1 ? "win" : "lose";
  ASSERT_EQ(count(outcome), 1);
  EXPECT_EQ(count(outcome == "win" ? "lose" : "win"), 0);
  EXPECT_NEAR(played[static_cast<std::size_t>(First(names, outcome))].unscaledTime,
              game.stateTimes.at(State::EndScreen), 1e-9);
  // The finish: walls broken at pitches rising with their multipliers; the claim, then each coin
  // arriving at the counter.
  std::vector<float> wallPitches;
  for (const auto& p : played)
    if (p.name == "wall_break") wallPitches.push_back(p.pitch);
  if (game.report->won() == 1) {
    EXPECT_FALSE(wallPitches.empty());
  }
  for (std::size_t i = 1; i < wallPitches.size(); ++i) EXPECT_GT(wallPitches[i], wallPitches[i - 1]) << i;
  ASSERT_EQ(count("claim"), 1);
  EXPECT_GT(First(names, "claim"), First(names, outcome));
  EXPECT_GT(count("coin_bank"), 1);
  EXPECT_GT(First(names, "coin_bank"), First(names, "claim"));
  // Nothing was heard: a test opens no sound card.
  EXPECT_FALSE(Engine::Audio::Current().outputOpen());
  for (const auto& p : played) EXPECT_FALSE(p.heard) << p.name;
}

TEST(GameSoundsTest, WithoutLoadedSoundsALevelPlaysNothingAndLogsNothingAboutSound) {
  SoundGame game(false);
  ASSERT_TRUE(game.PlayOneLevel()) << game.report->lastLine();
  const Engine::Audio* audio = game.sim.runtime().FindService<Engine::Audio>();
  EXPECT_TRUE(audio == nullptr || audio->playedCount() == 0);
  EXPECT_FALSE(game.sim.log().Contains("Audio"));
}

TEST(GameSoundsTest, WallPitchRisesWithTheMultiplierAndHitPitchStaysNearOne) {
  EXPECT_FLOAT_EQ(GameSounds::WallPitch(1), 1.0f);
  for (int m = 2; m <= 13; ++m) EXPECT_GT(GameSounds::WallPitch(m), GameSounds::WallPitch(m - 1)) << m;
  EXPECT_FLOAT_EQ(GameSounds::WallPitch(0), 1.0f);
  EXPECT_FLOAT_EQ(GameSounds::WallPitch(100), GameSounds::WallPitch(13));
  for (std::uint64_t n = 0; n < 200; ++n) {
    EXPECT_GE(GameSounds::HitPitch(n), 0.94f);
    EXPECT_LE(GameSounds::HitPitch(n), 1.06f);
    EXPECT_NE(GameSounds::HitPitch(n), GameSounds::HitPitch(n + 1));
  }
}

// The committed sound files are what the generator makes, byte for byte.
TEST(GameSoundsTest, TheCommittedSoundsAreWhatTheGeneratorMakes) {
  if (!TestSupport::OnPath("python3")) GTEST_SKIP() << "needs python3";
  Engine::TempFolder folder("make-sounds");
  const std::filesystem::path source(ORV_SOURCE_DIR);
  const auto run = TestSupport::RunProgram("python3 " + (source / "scripts" / "make-sounds").string() + " " +
                                           folder.Path().string());
  ASSERT_EQ(run.exitCode, 0) << run.output;
  int files = 0;
  for (const auto& entry : std::filesystem::directory_iterator(folder.Path())) {
    ++files;
    const auto committed = Engine::Files::ReadAllBytes(source / "assets" / "sounds" / entry.path().filename());
    ASSERT_TRUE(committed) << entry.path().filename() << " is made but not committed";
    EXPECT_TRUE(*committed == *Engine::Files::ReadAllBytes(entry.path())) << entry.path().filename() << " differs";
  }
  EXPECT_EQ(files, static_cast<int>(std::distance(std::filesystem::directory_iterator(source / "assets" / "sounds"),
                                                  std::filesystem::directory_iterator())));
}

}  // namespace
}  // namespace GameTests
