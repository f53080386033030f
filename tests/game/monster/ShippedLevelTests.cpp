// A level of the shipped designer data played headless by the bot: the monster grows.

#include <gtest/gtest.h>

#include <filesystem>
#include <map>

#include "engine/camera/Camera.h"
#include "engine/core/Time.h"
#include "engine/random/Random.h"
#include "engine/testing/Simulation.h"
#include "game/monster/LimbPickup.h"
#include "game/scene/GameScene.h"
#include "game/scene/LevelReport.h"
#include "game/scene/SceneAssets.h"
#include "tests/support/CaseName.h"

namespace GameTests {
namespace {

// The gauge's formula, written out again over the final lists.
float GaugeOf(const MonsterApearenceBehaviour& monster, const MyGameManager& manager) {
  // A good limb adds its progress and a bad one subtracts it, over the number of slots the level
  // allows. With four arms and four legs, two grown good legs give 2 / 8 = 0.25. The sum is right
  // only while a slot sits in one list; a slot in two would count twice.
  float sum = 0;
  auto add = [&](const auto& list) {
    for (const auto& slot : list) sum += slot->Progress * (manager.IsTypeGood(slot->currentType) ? 1.0f : -1.0f);
  };
  add(monster.fullyGrowedArms);
  add(monster.fullyGrowedLegs);
  add(monster.currentGrowingLimbs);
  return sum / static_cast<float>(manager.CurrentLevel.MaxArms + manager.CurrentLevel.MaxLegs);
}

class ShippedLevelTest : public ::testing::TestWithParam<std::uint64_t> {};

TEST_P(ShippedLevelTest, TheBotEndsTheLevelWithMoreGrownLimbsThanItStartedWith) {
  Engine::Testing::Simulation sim;
  // Seeded before the scene is built, so that random draws made while building follow the test's
  // seed too.
  Engine::Random::InitState(GetParam());
  const GameAssets assets = LoadSceneAssets(std::filesystem::path(ORV_SOURCE_DIR) / "assets");
  GameSceneOptions options;
  options.bot = true;
  GameSceneParts parts = BuildGameScene(sim.scene(), assets, options);
  LevelReport report(*parts.manager, nullptr);
  // The starting limbs are counted only once the first level is prepared.
  ASSERT_TRUE(sim.RunUntil([&] { return report.prepared() >= 1; }, 20));
  MonsterApearenceBehaviour& monster = *parts.monster.monster;
  const size_t startGrown = monster.fullyGrowedLegs.size() + monster.fullyGrowedArms.size();
  // Holds only if the monster starts with its starting legs and no grown arm.
  EXPECT_EQ(startGrown, static_cast<size_t>(assets.monsters->startingLegs));
  const size_t pickupsAtStart = sim.scene().FindObjectsOfType<LimbPickup>().size();

  ASSERT_TRUE(sim.RunUntil([&] { return report.finished() >= 1; }, 60 * 120));
  const size_t grown = monster.fullyGrowedLegs.size() + monster.fullyGrowedArms.size();
  EXPECT_GT(grown, startGrown) << report.lastLine();
  EXPECT_LE(sim.scene().FindObjectsOfType<LimbPickup>().size(), pickupsAtStart);
  // CalculateProgress works from the lists as they are now, while the Progress field holds the
  // value of the gauge's last frame. That is why the field is compared only after one more step.
  EXPECT_NEAR(parts.gauge->CalculateProgress(), GaugeOf(monster, *parts.manager), 1e-6f);
  sim.Step();
  EXPECT_NEAR(parts.gauge->Progress, GaugeOf(monster, *parts.manager), 1e-6f);
  // The level line says what grew, in English: "1 arm", "2 arms".
  auto count = [](std::size_t n, const std::string& one) {
    return std::to_string(n) + " " + one + (n == 1 ? "" : "s");
  };
  // With three legs and one arm the text looked for is "level 1 finish reached: 3 legs, 1 arm,
  // gauge ". It stops before the gauge's number, which is left unchecked here.
  const std::string expected = ": " + count(monster.fullyGrowedLegs.size(), "leg") + ", " +
                               count(monster.fullyGrowedArms.size(), "arm") + ", gauge ";
  EXPECT_NE(report.lastLine().find(std::string("level 1 finish reached") + expected), std::string::npos)
      << report.lastLine();
  // The enemy waits at the finish, in bad families only, on its feet.
  for (const auto& leg : parts.enemyMonster.monster->LegAppearenceBehaviours)
    EXPECT_FALSE(parts.manager->IsTypeGood(leg->currentType));
  // A small dip is allowed, but an enemy that had dropped through the ground would be far lower.
  EXPECT_GT(parts.enemy->transform().position().y, -0.3f);
}

INSTANTIATE_TEST_SUITE_P(Seeds, ShippedLevelTest, ::testing::Values(1u, 2u, 3u),
                         [](const auto& info) { return "seed" + std::to_string(info.param); });

}  // namespace
}  // namespace GameTests

namespace GameTests {
namespace {

// The bot runs the level on a portrait screen, and four times a second the player's position is
// projected to pixels. The limits 540 and 960 below repeat the screen size set here and must
// change with it.
TEST(ShippedCameraTest, TheRunCameraKeepsTheMonsterOnScreenThroughTheTurns) {
  Engine::Testing::SimulationOptions screen;
  screen.screenWidth = 540;
  screen.screenHeight = 960;
  Engine::Testing::Simulation sim(screen);
  Engine::Random::InitState(1);
  const GameAssets assets = LoadSceneAssets(std::filesystem::path(ORV_SOURCE_DIR) / "assets");
  GameSceneOptions options;
  options.bot = true;
  GameSceneParts parts = BuildGameScene(sim.scene(), assets, options);
  // Keeps the largest value of 1 minus the cosine of the angle to the starting direction: 0
  // straight ahead, 1 at a right angle. The final check for more than 0.5 asks for a turn of over
  // 60 degrees, so a straight run can't pass as proof.
  float turned = 0;
  const glm::vec3 startForward = parts.player->transform().forward();
  while (parts.manager->state() != MyGameManager::GameState::EndGame && Engine::Time::time() < 60) {
    sim.RunSeconds(0.25);
    // Frames outside play are skipped, so the camera is held to the rule only during the run
    // itself.
    if (parts.manager->state() != MyGameManager::GameState::Game) continue;
    turned = std::max(turned, 1.0f - glm::dot(startForward, parts.player->transform().forward()));
    const glm::vec3 at = Engine::Camera::main()->WorldToScreenPoint(parts.player->transform().position());
    // The depth is checked first, because a point behind the camera can still project to x and y
    // inside the screen.
    ASSERT_GT(at.z, 0.0f) << "at " << Engine::Time::time() << " s";
    ASSERT_TRUE(at.x > 0 && at.x < 540 && at.y > 0 && at.y < 960)
        << "the monster left the screen at " << Engine::Time::time() << " s: (" << at.x << ", " << at.y << ")";
  }
  EXPECT_GT(turned, 0.5f) << "the level has a turn";
}

}  // namespace
}  // namespace GameTests

namespace GameTests {
namespace {

TEST(ShippedWalkTest, LegsStepInTurnWithFeetPlantedBetweenSteps) {
  Engine::Testing::Simulation sim;
  Engine::Random::InitState(2);
  const GameAssets assets = LoadSceneAssets(std::filesystem::path(ORV_SOURCE_DIR) / "assets");
  GameSceneOptions options;
  options.bot = true;
  GameSceneParts parts = BuildGameScene(sim.scene(), assets, options);
  MonsterApearenceBehaviour& monster = *parts.monster.monster;
  // Counts the lifts of each leg: a step is added when a leg is stepping now and wasn't in the
  // frame before. A leg seen for the first time reads as not stepping, so one that joins in
  // mid-step counts at once.
  std::map<const LegAppearenceBehaviour*, int> steps;
  std::map<const LegAppearenceBehaviour*, bool> wasStepping;
  int frames = 0;
  while (parts.manager->state() != MyGameManager::GameState::EndGame && frames < 60 * 30) {
    sim.Step();
    ++frames;
    if (parts.manager->state() != MyGameManager::GameState::Game) continue;
    int stepping = 0;
    // The list is read anew each frame, since legs can join or leave it as pickups are collected.
    for (const auto& leg : monster.fullyGrowedLegs) {
      const bool now = leg->_legStep->isStepping();
      if (now && !wasStepping[leg.Get()]) ++steps[leg.Get()];
      wasStepping[leg.Get()] = now;
      stepping += now;
      if (!now) {
        EXPECT_NEAR(leg->_legStep->footPosition().y, 0.0f, 0.05f) << "a planted foot is on the ground";
      }
    }
    // At least one grown leg must stay on the ground. With an empty list this fails too, as 0 is
    // not less than 0.
    ASSERT_LT(stepping, static_cast<int>(monster.fullyGrowedLegs.size()))
        << "every leg lifted at once, frame " << frames;
  }
  // The loop also ends after 1800 frames, so this tells a finished level from one that ran out of
  // time.
  ASSERT_EQ(parts.manager->state(), MyGameManager::GameState::EndGame);
  int longWalkers = 0;
  for (const auto& leg : monster.fullyGrowedLegs) {
    // A leg grown late may have had time for one step only, so each leg needs just one, while two
    // must have made more than ten.
    EXPECT_GE(steps[leg.Get()], 1) << leg->gameObject().name();
    longWalkers += steps[leg.Get()] > 10;
  }
  EXPECT_GE(longWalkers, 2) << "the starting legs walk the whole level";
  // The body rides above the feet.
  EXPECT_NEAR(parts.monster.placer->followTarget->transform().localPosition().y, assets.monsters->BaseHeight, 0.1f);
}

}  // namespace
}  // namespace GameTests
