#include <gtest/gtest.h>

#include "FightFixture.h"
#include "engine/core/Time.h"
#include "engine/haptics/Haptics.h"
#include "game/bots/FightBot.h"
#include "game/scene/SceneAssets.h"

namespace GameTests {
namespace {

using State = MyGameManager::GameState;

struct TapperCase {
  const char* name;
  bool slow;
  double reaction;     // seconds before the first tap
  double least, most;  // taps a second after it
};
void PrintTo(const TapperCase& c, std::ostream* os) { *os << c.name; }

class FightBotTest : public ::testing::TestWithParam<TapperCase> {};

// The bot plays the shipped first level: it steers to the finish, then taps through the fight at its
// rate (a human's, or a slow tapper's) until one side's health has run out.
TEST_P(FightBotTest, TapsThroughTheFightAtItsRateUntilItIsDecided) {
  const TapperCase& c = GetParam();
  Engine::Testing::Simulation sim;
  Engine::Random::InitState(3);
  GameSceneOptions options;
  options.bot = true;
  GameSceneParts parts = BuildGameScene(sim.scene(), LoadSceneAssets(GameAssets::DefaultFolder()), options);
  if (c.slow) parts.manager->gameObject().GetComponent<FightBot>()->UseSlowTapper();
  FightManager& fight = *ReferenceManager::fightManager();
  ASSERT_TRUE(sim.RunUntil([&] { return parts.manager->state() == State::EndGame; }, 60 * 120));
  Engine::Haptics::Current().ClearPlayed();
  const double start = Engine::Time::time();
  ASSERT_TRUE(sim.RunUntil([&] { return parts.manager->state() == State::EndScreen; }, 60 * 60));
  const double seconds = Engine::Time::time() - start;
  int taps = 0;
  for (const auto& h : Engine::Haptics::Current().played()) taps += h.preset == Engine::HapticPreset::LightImpact;
  ASSERT_GT(seconds, c.reaction);
  ASSERT_GE(taps, 1);
  const double rate = taps / (seconds - c.reaction);
  EXPECT_GE(rate, c.least) << taps << " taps in " << seconds << " s";
  EXPECT_LE(rate, c.most) << taps << " taps in " << seconds << " s";
  EXPECT_TRUE(fight.IaHealth <= 0 || fight.PlayerHealth <= 0) << "decided by health";
}

INSTANTIATE_TEST_SUITE_P(Tappers, FightBotTest,
                         ::testing::Values(TapperCase{"AtAHumanRate", false, 0.5, 3.0, 7.0},
                                           TapperCase{"Slowly", true, 1.0, 0.6, 1.8}),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace GameTests
