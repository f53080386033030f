// The playtest over the catalogue: every shipped level played by the bots in fresh simulations and
// checked (the suite's share of `monster-run --playtest 2`), the checks catching what they are for,
// and the program's table.

#include <gtest/gtest.h>
#include <sys/wait.h>

#include <array>
#include <cstdio>
#include <filesystem>
#include <set>
#include <string>

#include "../support/GameFixture.h"
#include "game/app/Playtest.h"
#include "game/fight/FightCamera.h"
#include "game/scene/SceneAssets.h"
#include "tests/support/ProgramRun.h"

namespace GameTests {
namespace {

// Plays levels through PlayLevel and RunPlaytest and judges each play by the record it returns:
// its failure texts, whether it ended, its coins, gauge and multiplier. The catalogue cases load
// the shipped assets from the source tree, while the checks themselves are tried on small assets,
// sound ones or ones spoiled in a single way. Failure texts are compared by their beginnings,
// because they go on with details of the play. The rank correlation and the level-range parser are
// tested alone, and the last cases run the built program as a separate process and read its exit
// code and output.
std::string Joined(const std::vector<std::string>& lines) {
  std::string text;
  for (const std::string& line : lines) text += line + "\n";
  return text;
}

// Five cases share the catalogue: case k plays the levels k+1, k+6, k+11, … with seeds 1 and 2, by
// the tapping bot and by the slow tapper.
constexpr int kShares = 5;

class ShippedPlaytest : public ::testing::TestWithParam<int> {};

TEST_P(ShippedPlaytest, EveryPlayEndsOnTimeWithTheEnemyOnTheRoadAndTheClaimItShows) {
  const GameAssets assets = LoadSceneAssets(std::filesystem::path(ORV_SOURCE_DIR) / "assets");
  const PlaytestOptions options;
  const int levels = static_cast<int>(assets.catalogue->Levels.size());
  // Without this, a share that starts past the end of a short catalogue would play nothing and
  // still pass. Parameter 4 starts at level 5, so it needs at least five levels.
  ASSERT_GT(levels, GetParam());
  // Levels count from 1: parameter 2 plays 3, 8, 13 and so on, and the five shares together cover
  // each level once.
  for (int level = GetParam() + 1; level <= levels; level += kShares)
    for (std::uint64_t seed : {1u, 2u})
      for (bool slow : {false, true}) {
        SCOPED_TRACE("level " + std::to_string(level) + " seed " + std::to_string(seed) + (slow ? " slow tapper" : ""));
        const PlaytestPlay play = PlayLevel(assets, level, seed, slow, options);
        EXPECT_TRUE(play.failures.empty()) << Joined(play.failures);
        EXPECT_TRUE(play.ended);
        if (play.won) {
          EXPECT_GE(play.multiplier, 2) << "the flung enemy breaks at least the first wall";
        } else {
          // A lost fight leaves the coins unmultiplied, so the claim below must equal the coins
          // collected.
          EXPECT_EQ(play.multiplier, 1);
        }
        // Checked for wins and losses alike: 30 coins at multiplier 3 must show a claim of 90, at
        // multiplier 1 a claim of 30.
        EXPECT_EQ(play.claim, play.coins * play.multiplier);
      }
}

// Range leaves out its end, so the parameters are 0 to 4; the names add one and read share1 to
// share5.
INSTANTIATE_TEST_SUITE_P(Catalogue, ShippedPlaytest, ::testing::Range(0, kShares),
                         [](const auto& info) { return "share" + std::to_string(info.param + 1); });

// Over the catalogue, a better-matched monster is flung further along the walls, and a full match
// breaks through to the top wall.
TEST(ShippedWallRun, ABetterMatchedMonsterReachesFurtherAndAFullMatchTheTopWall) {
  const GameAssets assets = LoadSceneAssets(std::filesystem::path(ORV_SOURCE_DIR) / "assets");
  PlaytestOptions options;
  // This test never reads the failures, so the view check would add nothing to it.
  options.viewCheck = false;
  // The two lists run in parallel: entry i of both comes from the same won play, which the rank
  // correlation relies on.
  std::vector<double> gauges, multipliers;
  std::set<int> topLevels;
  int fullMatches = 0, fullMatchesAtTheTop = 0;
  const int levels = static_cast<int>(assets.catalogue->Levels.size());
  // One seed a level keeps it short: the gauge the bot reaches on a level hardly changes with the seed.
  for (int level = 1; level <= levels; ++level) {
    const PlaytestPlay play = PlayLevel(assets, level, 1, false, options);
    // A lost play has no wall run to compare, so it enters neither the correlation nor the counts.
    if (!play.won) continue;
    gauges.push_back(play.gauge);
    multipliers.push_back(play.multiplier);
    if (play.multiplier == play.topMultiplier) topLevels.insert(level);
    // A gauge of 0.96 or more counts as a full match, which leaves a little room below a gauge of
    // 1.
    if (play.gauge >= 0.96f) {
      ++fullMatches;
      fullMatchesAtTheTop += play.multiplier == play.topMultiplier;
    }
  }
  // An assertion rather than an expectation: with too few pairs the correlation says nothing (a
  // single pair gives 0).
  ASSERT_GE(gauges.size(), 5u);
  EXPECT_GT(RankCorrelation(gauges, multipliers), 0.4);
  EXPECT_GE(topLevels.size(), 3u) << "the top wall is reached on a fair share of the levels";
  // With no full match at all, the comparison below would hold as 0 == 0 and prove nothing.
  ASSERT_GT(fullMatches, 0);
  EXPECT_EQ(fullMatchesAtTheTop, fullMatches);
}

// A small catalogue whose finish puts the enemy off the road: it falls before the fight.
GameAssets EnemyOffTheRoad() {
  // The track's points run along x = 0 from z = 0 to 20, while the enemy stands at x = 9, well to
  // the side. Both levels share this finish, so a test that wants a fixed number of failures must
  // also limit the levels.
  return SmallAssets(R"({"ChunkList": ["Plain"], "Levels": [
        {"LevelName": "A", "RandomTargetLimbs": false, "targetLimbsTypes": "Plant", "fixedChunks": ["Plain"]},
        {"LevelName": "B", "RandomTargetLimbs": false, "targetLimbsTypes": "Crab", "fixedChunks": ["Plain"]}]})",
                     R"({"name": "E", "points": [[0,0,0],[0,0,20]], "PlayerEndPosition": {"position": [0,0,6]},
        "EnemyPosition": {"position": [9,0,9], "rotation": [0,180,0]}, "triggerCenter": [0,1,2],
        "items": [{"type": "wall", "position": [0,0,14]}, {"type": "wall", "position": [0,0,16]}]})",
                     "");
}

TEST(PlaytestChecks, AnEnemyOffTheRoadFailsNamingTheLevelTheSeedAndTheCheck) {
  PlaytestOptions options;
  options.seeds = 2;
  options.lastLevel = 1;
  // The counts below expect one failure a play, so the view check is left out and the road check
  // reports alone.
  options.viewCheck = false;
  // The temporary file stands in for the error stream and is removed when it is closed.
  std::FILE* err = std::tmpfile();
  ASSERT_NE(err, nullptr);
  const PlaytestResult result = RunPlaytest(EnemyOffTheRoad(), options, nullptr, err);
  // The stream was just written to: it must be repositioned before it can be read, and the reading
  // has to start at the beginning.
  std::rewind(err);
  std::string printed;
  // A line longer than 511 characters arrives in several pieces, which the appending loop joins
  // again.
  std::array<char, 512> buffer;
  while (std::fgets(buffer.data(), buffer.size(), err)) printed += buffer.data();
  std::fclose(err);
  ASSERT_EQ(result.plays.size(), 4u) << "level 1 only, two seeds, two tappers";
  ASSERT_EQ(result.failures.size(), 4u) << Joined(result.failures);
  // rfind with position 0 can match at the very start only, so a result of 0 means "begins with".
  // The text stops at the opening bracket because the coordinates follow.
  EXPECT_EQ(
      result.failures[0].rfind("level 1 \"A\" seed 1: the enemy on the road at the fight's start: it stands at (", 0),
      0u)
      << result.failures[0];
  // The order of the failures is fixed: the seeds form the outer loop and the tappers the inner
  // one, so the last of the four is seed 2 with the slow tapper.
  EXPECT_EQ(result.failures[3].rfind("level 1 \"A\" seed 2 (slow tapper): the enemy on the road", 0), 0u)
      << result.failures[3];
  EXPECT_NE(printed.find("playtest: level 1 \"A\" seed 2: the enemy on the road"), std::string::npos) << printed;
}

TEST(PlaytestChecks, ALevelThatDoesNotEndInTimeIsASoftLock) {
  PlaytestOptions options;
  options.levelTimeLimit = 1.0;  // the small level takes longer than that from drag to claim
  const PlaytestPlay play = PlayLevel(SmallAssets(), 1, 1, false, options);
  // A play cut off by the limit reports the time-out alone, not a string of follow-up failures.
  ASSERT_EQ(play.failures.size(), 1u) << Joined(play.failures);
  EXPECT_EQ(play.failures[0].rfind("no soft-lock: the level did not end within 1 s of game time (still in ", 0), 0u)
      << play.failures[0];
}

// The fight camera turned away from the fight, far to its side: neither fighter is in its view.
void LookAwayFromTheFight(GameSceneParts& parts) {
  Engine::GameObject& camera = *parts.registry->SetupCameraFight;
  // Disabled before the move, so that the component does not frame the fighters again and undo the
  // position set next.
  camera.GetComponent<FightCamera>()->SetEnabled(false);
  camera.transform().SetPosition({200, 3, 0});
}

TEST(PlaytestChecks, BothFightersMustStayInTheFightCamerasView) {
  // The same level, seed and bot pass with the camera untouched, so the failures further down come
  // from adjustScene alone.
  const PlaytestPlay framed = PlayLevel(SmallAssets(), 1, 1, false, {});
  EXPECT_TRUE(framed.failures.empty()) << Joined(framed.failures);
  PlaytestOptions options;
  options.adjustScene = LookAwayFromTheFight;
  const PlaytestPlay away = PlayLevel(SmallAssets(), 1, 1, false, options);
  // Each fighter out of view is reported once, the player's monster first.
  ASSERT_EQ(away.failures.size(), 2u) << Joined(away.failures);
  EXPECT_EQ(away.failures[0].rfind("both fighters inside the fight camera's view: the player's monster is at (", 0), 0u)
      << away.failures[0];
  EXPECT_EQ(away.failures[1].rfind("both fighters inside the fight camera's view: the enemy is at (", 0), 0u)
      << away.failures[1];
}

TEST(PlaytestChecks, TheSmallLevelPlaysThroughTheOtherChecks) {
  PlaytestOptions options;
  options.viewCheck = false;  // shown above
  for (int level : {1, 2}) {
    const PlaytestPlay play = PlayLevel(SmallAssets(), level, 3, false, options);
    EXPECT_TRUE(play.failures.empty()) << level << "\n" << Joined(play.failures);
    EXPECT_TRUE(play.ended) << level;
    // The level's time includes the run before the fight, so it must be strictly longer than the
    // fight.
    EXPECT_GT(play.levelSeconds, play.fightSeconds) << level;
  }
}

struct RankCase {
  const char* name;
  std::vector<double> xs, ys;
  double expected;
};

class RankCorrelationTest : public ::testing::TestWithParam<RankCase> {};

TEST_P(RankCorrelationTest, MatchesSpearman) {
  EXPECT_NEAR(RankCorrelation(GetParam().xs, GetParam().ys), GetParam().expected, 1e-9);
}

// The tie case by hand: the rank deviations are -1.5, -0.5, 0.5, 1.5 and -1, -1, 1, 1, their
// products sum to 4, and 4 / sqrt(5 * 4) = 0.8944. Equal ys have no spread to divide by and a
// single pair has no order, and both must give 0 rather than a NaN.
INSTANTIATE_TEST_SUITE_P(
    Cases, RankCorrelationTest,
    ::testing::Values(RankCase{"SameOrder", {0.1, 0.5, 0.9, 1.0}, {1, 2, 4, 5}, 1.0},
                      RankCase{"Reversed", {0.1, 0.5, 0.9}, {5, 3, 2}, -1.0},
                      // Ranks x 1,2,3,4 against y 1.5,1.5,3.5,3.5.
                      RankCase{"TiesShareTheirMeanRank", {1, 2, 3, 4}, {2, 2, 5, 5}, 0.894427190999916},
                      RankCase{"NoSpread", {1, 2, 3}, {4, 4, 4}, 0.0}, RankCase{"TooFew", {1}, {2}, 0.0}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(PlaytestLevels, RangesAreParsedAndNonsenseRefused) {
  int first = 0, last = 0;
  std::string error;
  EXPECT_TRUE(ParseLevelRange("3-7", first, last, error));
  EXPECT_EQ(first, 3);
  EXPECT_EQ(last, 7);
  EXPECT_TRUE(ParseLevelRange("4", first, last, error));
  EXPECT_EQ(first, 4);
  EXPECT_EQ(last, 4);
  // Refused are the empty text, level 0 (levels count from 1), a reversed range, a missing or
  // non-numeric end, and anything left over after a complete range.
  for (const char* bad : {"", "0", "7-3", "a-3", "3-", "-3", "3-7x", "2-3-4"}) {
    // Cleared so that each round sees the message of its own refusal, which must quote the text it
    // refused.
    error.clear();
    EXPECT_FALSE(ParseLevelRange(bad, first, last, error)) << bad;
    EXPECT_NE(error.find(std::string("\"") + bad + "\""), std::string::npos) << error;
  }
}

// The timeout command ends a hanging program after 120 seconds with a non-zero exit code, so a
// hang shows up as a failed exit check instead of blocking the suite.
TestSupport::ProgramRun RunPlaytestProgram(const std::string& arguments) {
  return TestSupport::RunProgram("timeout 120 " + std::string(MONSTER_RUN_BINARY) + " --headless " + arguments);
}

TEST(PlaytestProgram, PrintsOneRowPerLevelAndExitsZeroWhenEveryCheckHolds) {
  const TestSupport::ProgramRun run = RunPlaytestProgram("--playtest 1 --playtest-levels 2-3 --no-view-check");
  ASSERT_EQ(run.exitCode, 0) << run.output;
  EXPECT_NE(run.output.find("level  name"), std::string::npos) << run.output;
  EXPECT_NE(run.output.find("multiplier reached"), std::string::npos) << run.output;
  // The leading line break ties the match to the start of a row, and the spacing pins the column
  // widths: a change to the table's layout has to be made here too.
  EXPECT_NE(run.output.find("\n    2  Coins everywhere       1 "), std::string::npos) << run.output;
  EXPECT_NE(run.output.find("\n    3  Choose a door          1 "), std::string::npos) << run.output;
  // Level 1 lies outside the range 2-3, so no row may begin with it.
  EXPECT_EQ(run.output.find("\n    1  "), std::string::npos) << run.output;
  EXPECT_NE(run.output.find("playtest: every check held"), std::string::npos) << run.output;
}

TEST(PlaytestProgram, BadLevelsStopWithTheReason) {
  // "5-2" is refused for its form; "99" is a well-formed single level, so it can only be refused
  // against the catalogue.
  for (const char* levels : {"5-2", "99"}) {
    const TestSupport::ProgramRun run = RunPlaytestProgram(std::string("--playtest 1 --playtest-levels ") + levels);
    EXPECT_EQ(run.exitCode, 2) << levels << "\n" << run.output;
    EXPECT_NE(run.output.find("--playtest-levels"), std::string::npos) << run.output;
  }
}

}  // namespace
}  // namespace GameTests
