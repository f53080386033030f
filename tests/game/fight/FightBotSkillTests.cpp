/*
 * Checks how a skill number becomes the fight bot's tapping pace, and that the pace decides a real
 * fight. The parameterised test sets a skill on a lone bot and reads the three pace fields back
 * without running a frame. The play test builds the shipped game with a bot, sets the skill before
 * the first frame and runs until the end screen, then looks at whose health ran out.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>

#include "FightFixture.h"
#include "game/bots/FightBot.h"
#include "game/scene/SceneAssets.h"

namespace GameTests {
namespace {

using State = MyGameManager::GameState;

struct SkillCase {
  const char* name;
  float skill;
  FightBot::Pace pace;
};
// Googletest finds this by its name and argument type and prints the case's name instead of its
// raw bytes.
void PrintTo(const SkillCase& c, std::ostream* os) { *os << c.name; }

constexpr FightBot::Pace Slow = FightBot::SlowTapper;
constexpr FightBot::Pace Quick = FightBot::QuickTapper;
// Half way in taps a second: 1 and 1/0.22 taps a second average to about 2.77, a gap of 0.36 s.
const FightBot::Pace Half{0.75f, 2.0f / (1.0f / Slow.tapInterval + 1.0f / Quick.tapInterval), 0.15f};

class FightBotSkillTest : public ::testing::TestWithParam<SkillCase> {};

TEST_P(FightBotSkillTest, SkillSetsThePaceBetweenTheSlowAndTheQuickTapper) {
  const SkillCase& c = GetParam();
  Engine::Testing::Simulation sim;
  FightBot& bot = sim.scene().CreateGameObject("Bot").AddComponent<FightBot>();
  bot.UseSkill(c.skill);
  EXPECT_NEAR(bot.reaction, c.pace.reaction, 1e-5f);
  EXPECT_NEAR(bot.tapInterval, c.pace.tapInterval, 1e-5f);
  EXPECT_NEAR(bot.jitter, c.pace.jitter, 1e-5f);
}

// Skills outside 0 to 1 are held at the nearer end: -3 plays like 0, and 7 like 1. NaN compares
// false with everything, so a plain clamp would let it through into the pace; it has to come out
// as no skill.
INSTANTIATE_TEST_SUITE_P(Skills, FightBotSkillTest,
                         ::testing::Values(SkillCase{"None", 0.0f, Slow}, SkillCase{"Full", 1.0f, Quick},
                                           SkillCase{"Half", 0.5f, Half}, SkillCase{"BelowNone", -3.0f, Slow},
                                           SkillCase{"AboveFull", 7.0f, Quick},
                                           SkillCase{"NotANumber", std::numeric_limits<float>::quiet_NaN(), Slow}),
                         [](const auto& info) { return std::string(info.param.name); });

// The shipped first level played by the bot: a player without skill loses its fight, a skilled one
// wins it.
TEST(FightBotSkillPlayTest, APlayerWithoutSkillLosesTheFirstFightAndASkilledOneWinsIt) {
  for (const float skill : {0.0f, 1.0f}) {
    Engine::Testing::Simulation sim;
    // Both rounds start from the same random state, so the skill is what differs between them.
    Engine::Random::InitState(3);
    GameSceneOptions options;
    options.bot = true;
    GameSceneParts parts = BuildGameScene(sim.scene(), LoadSceneAssets(GameAssets::DefaultFolder()), options);
    // The scene builder puts the bot on the manager's object, so the skill can be set only after
    // the build.
    parts.manager->gameObject().GetComponent<FightBot>()->UseSkill(skill);
    // The limit is 60 * 180 frames, three minutes at 60 frames a second; a level that never
    // reaches the end screen fails here.
    ASSERT_TRUE(sim.RunUntil([&] { return parts.manager->state() == State::EndScreen; }, 60 * 180)) << skill;
    const FightManager& fight = *ReferenceManager::fightManager();
    // The last blow may take more than was left, so the loser's health can lie below 0.
    if (skill == 0.0f)
      EXPECT_LE(fight.PlayerHealth, 0) << "the player's monster is flung";
    else
      EXPECT_LE(fight.IaHealth, 0) << "the enemy is flung";
  }
}

}  // namespace
}  // namespace GameTests
