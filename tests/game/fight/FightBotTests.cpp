#include <gtest/gtest.h>

#include "FightFixture.h"
#include "engine/core/Time.h"
#include "engine/haptics/Haptics.h"

namespace GameTests {
namespace {

using State = MyGameManager::GameState;

// The bot plays the shipped first level: it steers to the finish, then taps through the fight at a
// human rate until one side's health has run out.
TEST(FightBotTest, TapsThroughTheFightAtAHumanRateUntilItIsDecided) {
  Engine::Testing::Simulation sim;
  Engine::Random::InitState(3);
  GameSceneOptions options;
  options.bot = true;
  GameSceneParts parts = BuildGameScene(sim.scene(), GameAssets::Load(GameAssets::DefaultFolder()), options);
  FightManager& fight = *ReferenceManager::fightManager();
  ASSERT_TRUE(sim.RunUntil([&] { return parts.manager->state() == State::EndGame; }, 60 * 120));
  Engine::Haptics::Current().ClearPlayed();
  const double start = Engine::Time::time();
  ASSERT_TRUE(sim.RunUntil([&] { return parts.manager->state() == State::EndScreen; }, 60 * 60));
  const double seconds = Engine::Time::time() - start;
  int taps = 0;
  for (const auto& h : Engine::Haptics::Current().played()) taps += h.preset == Engine::HapticPreset::LightImpact;
  ASSERT_GT(seconds, 0.5);
  ASSERT_GE(taps, 1);
  const double rate = taps / (seconds - 0.5);  // the bot waits half a second before its first tap
  EXPECT_GE(rate, 3.0) << taps << " taps in " << seconds << " s";
  EXPECT_LE(rate, 7.0) << taps << " taps in " << seconds << " s";
  EXPECT_TRUE(fight.IaHealth <= 0 || fight.PlayerHealth <= 0) << "decided by health";
}

}  // namespace
}  // namespace GameTests
