/*
 * Drives the fight of the small test level and checks its rules from the attack rhythm to the
 * flight of the loser. Most tests set the fight's fields first, then call EnterFight, then either
 * land blows directly through OnAttackLand or step the simulation so that cooldowns, taps and arm
 * swings produce them. Outcomes are read from the health values, the game state and the journal
 * the recording end screen writes to. The order matters: a fighter swapped for a counter, a damage
 * value or grown arms must be in place before the fight starts.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "FightFixture.h"
#include "engine/core/Application.h"
#include "engine/haptics/Haptics.h"
#include "engine/physics/Collider.h"
#include "engine/ui/Image.h"
#include "tests/support/Near.h"

namespace GameTests {
namespace {

using State = MyGameManager::GameState;
using TestSupport::Near;

// ---- The enemy's cooldown: the overshoot carries over, at most one attack starts per frame. ----

struct CooldownCase {
  std::string name;
  float cooldown;
  std::vector<double> frames;     // frame durations after StartFight
  std::vector<int> attackFrames;  // 1-based frames in which an enemy attack starts
};

// The fixture is a plain test class, so the parameter comes in through WithParamInterface.
class EnemyCooldown : public FightFixture, public ::testing::WithParamInterface<CooldownCase> {};

TEST_P(EnemyCooldown, StartsAttacksOnItsRhythm) {
  const CooldownCase& c = GetParam();
  // The counter takes the place of the real fighter, so attacks are counted when they start and no
  // blow lands to end the fight early.
  CountingFighter& enemy = CountEnemyAttacks();
  fight->IaAttackCooldown = c.cooldown;
  EnterFight();
  std::vector<int> seen;
  for (size_t i = 0; i < c.frames.size(); ++i) {
    // Set before the step, so that this very frame lasts as long as the case says.
    sim.driver().SetFrameStep(c.frames[i]);
    const int before = enemy.starts;
    sim.Step();
    ASSERT_LE(enemy.starts - before, 1) << "frame " << i + 1;
    // The case lists frames from 1, the loop counts from 0.
    if (enemy.starts > before) seen.push_back(static_cast<int>(i) + 1);
  }
  EXPECT_EQ(seen, c.attackFrames);
}

// In the long-frame case the time stands at 0.05 after frame 1 and 0.35 after frame 2; one attack
// takes 0.1 and leaves 0.25, so the 0.02 s frame 3 attacks as well, and the debt lasts to frame 8.
// In the last case four frames of 0.25 make exactly 1.0, so reaching the cooldown is enough,
// without passing it.
INSTANTIATE_TEST_SUITE_P(
    Fight, EnemyCooldown,
    ::testing::Values(
        // 0.1 s frames against 0.33 s: the first attack at 0.4 s, and the 0.07 s overshoot makes the
        // next gaps 3, 3, 4, … frames rather than 4 every time.
        CooldownCase{"SteadyFramesCarryTheOvershoot", 0.33f, std::vector<double>(20, 0.1), {4, 7, 10, 14, 17, 20}},
        // Long frames owe several attacks; they are paid one per frame.
        CooldownCase{"LongFramesOweAttacksPaidOnePerFrame",
                     0.1f,
                     {0.05, 0.3, 0.02, 0.3, 0.3, 0.01, 0.01, 0.25},
                     {2, 3, 4, 5, 6, 7, 8}},
        CooldownCase{"FirstAttackOneCooldownAfterTheStart", 1.0f, std::vector<double>(13, 0.25), {4, 8, 12}}),
    [](const auto& info) { return info.param.name; });

// ---- Damage: truncated toward zero for the number, the full value off the player's health. ----

struct PlayerBlowCase {
  std::string name;
  float curveValue;
  std::string shown;
  float enemyHealthAfter;
};

class PlayerBlow : public FightFixture, public ::testing::WithParamInterface<PlayerBlowCase> {};

TEST_P(PlayerBlow, LandsTheTruncatedCurveValue) {
  const PlayerBlowCase& c = GetParam();
  // A constant curve gives the same damage wherever it is read, so the player's gauge plays no
  // part.
  fight->MaxPlayerAttackDamage = Engine::AnimationCurve::Constant(-1, 2, c.curveValue);
  EnterFight();
  fight->OnAttackLand(true);
  // Comparing the whole list also proves that one blow makes one number.
  EXPECT_EQ(FloatingTexts(), std::vector<std::string>{c.shown});
  EXPECT_FLOAT_EQ(fight->IaHealth, c.enemyHealthAfter);
  // The bar is held between empty and full although the health is not: 105 health shows as 1, and
  // a health below 0 as 0.
  EXPECT_FLOAT_EQ(fight->IaHealthBar->fillAmount(), std::clamp(c.enemyHealthAfter / 100.0f, 0.0f, 1.0f));
  EXPECT_FLOAT_EQ(fight->PlayerHealth, 100.0f);
  // The outcome falls inside the call itself, with no frame run in between.
  EXPECT_EQ(state(), c.enemyHealthAfter > 0 ? State::EndGame : State::EndScreen);
}

// The player's blow drops its fraction before it touches the health: 27.9 takes 27 and leaves 73.
// Truncation goes toward zero, so -5.5 becomes -5 and heals to 105, past the starting health, and
// the minus sign set before the number makes it read "--5". A value of 1e20 does not fit an int,
// so it must be limited before the conversion.
INSTANTIATE_TEST_SUITE_P(Fight, PlayerBlow,
                         ::testing::Values(PlayerBlowCase{"Fraction", 27.9f, "-27", 73.0f},
                                           PlayerBlowCase{"Whole", 27.0f, "-27", 73.0f},
                                           PlayerBlowCase{"BelowOne", 0.9f, "-0", 100.0f},
                                           PlayerBlowCase{"NegativeHeals", -5.5f, "--5", 105.0f},
                                           // Beyond the integer range the blow is held at its end.
                                           PlayerBlowCase{"HugeValue", 1e20f, "-2147483647", 100.0f - 2147483647.0f}),
                         [](const auto& info) { return info.param.name; });

TEST_F(FightFixture, AnEnemyBlowShowsTheTruncatedNumberButRemovesTheFullValue) {
  fight->IaAttackDamage = 12.5f;
  EnterFight();
  fight->OnAttackLand(false);
  EXPECT_EQ(FloatingTexts(), std::vector<std::string>{"-12"});
  // Unlike the player's blow, the enemy's keeps its fraction: 100 - 12.5 = 87.5, though the number
  // shown is 12.
  EXPECT_FLOAT_EQ(fight->PlayerHealth, 87.5f);
  EXPECT_FLOAT_EQ(fight->PlayerHealthBar->fillAmount(), 0.875f);
  fight->OnAttackLand(false);
  EXPECT_FLOAT_EQ(fight->PlayerHealth, 75.0f) << "12.5 twice, not 12 twice";
}

// ---- The outcome: the first health at or below 0 decides. ----

struct OutcomeCase {
  std::string name;
  bool playerLands;  // whose blows land
  float damage;      // curve value (player) or IaAttackDamage (enemy)
  int blowsToDecide;
  std::string endLevel;  // what the end screen is told
};

class Outcome : public FightFixture, public ::testing::WithParamInterface<OutcomeCase> {};

TEST_P(Outcome, IsDecidedByTheBlowThatReachesZero) {
  const OutcomeCase& c = GetParam();
  // Both sides get the same damage, and the case's flag alone chooses whose blows land.
  fight->MaxPlayerAttackDamage = Engine::AnimationCurve::Constant(-1, 2, c.damage);
  fight->IaAttackDamage = c.damage;
  EnterFight();
  // Lands one blow fewer than needed, so the state check after it shows that the fight is still
  // open.
  for (int blow = 1; blow < c.blowsToDecide; ++blow) fight->OnAttackLand(c.playerLands);
  EXPECT_EQ(state(), State::EndGame) << "one blow short";
  fight->OnAttackLand(c.playerLands);
  EXPECT_EQ(state(), State::EndScreen);
  // The journal must hold this one line and nothing else.
  EXPECT_EQ(journal, std::vector<std::string>{c.endLevel});
  // A swing that was already under way still lands; the game manager ignores the second outcome.
  fight->OnAttackLand(c.playerLands);
  EXPECT_EQ(journal.size(), 1u);
}

// Three blows of 27 take 81 and leave 19, and the fourth brings the enemy to -8. Eight enemy blows
// of 12.5 make exactly 100; if they were truncated to 12 they would take 96 and leave the player
// standing, so this case also guards the full value.
INSTANTIATE_TEST_SUITE_P(Fight, Outcome,
                         ::testing::Values(OutcomeCase{"EnemyAtExactlyZero", true, 25.0f, 4, "end.EndLevel win A"},
                                           OutcomeCase{"PlayerAtExactlyZero", false, 25.0f, 4, "end.EndLevel loss A"},
                                           // Gauge-driven 27.9 deals 27: the fourth blow (108) wins.
                                           OutcomeCase{"WorkedExample", true, 27.9f, 4, "end.EndLevel win A"},
                                           OutcomeCase{"EnemyFractionalBlows", false, 12.5f, 8, "end.EndLevel loss A"}),
                         [](const auto& info) { return info.param.name; });

// ---- Taps: only in the end-game state. ----

class Taps : public FightFixture, public ::testing::WithParamInterface<State> {};

TEST_P(Taps, StartAPlayerAttackOnlyDuringTheFight) {
  CountingFighter& player = CountPlayerAttacks();
  // The fight has to be entered properly for its state, while for the others it is enough to write
  // the state directly.
  if (GetParam() == State::EndGame)
    EnterFight();
  else
    parts.manager->_GameState = GetParam();
  // Forgets what was played on the way here, so that only the tap's own impact is counted.
  Engine::Haptics::Current().ClearPlayed();
  sim.Tap({540, 900});
  // A few frames more than the tap needs, so that a second attack from the same tap would be
  // counted too.
  sim.RunFrames(3);
  const int expected = GetParam() == State::EndGame ? 1 : 0;
  EXPECT_EQ(player.starts, expected);
  int light = 0;
  for (const auto& h : Engine::Haptics::Current().played()) light += h.preset == Engine::HapticPreset::LightImpact;
  EXPECT_EQ(light, expected) << "the tap's light impact comes with the attack";
}

INSTANTIATE_TEST_SUITE_P(Fight, Taps, ::testing::Values(State::PreGame, State::Game, State::EndGame, State::EndScreen),
                         [](const auto& info) { return std::string(GameStateName(info.param)); });

TEST_F(FightFixture, TheFirstTouchTapsLikeTheMouse) {
  CountingFighter& player = CountPlayerAttacks();
  EnterFight();
  // The finger's id is 4, not 0: the first touch is the first one down, whatever its id.
  sim.input().TouchBegan(4, {300, 900});
  sim.Step();
  sim.input().TouchEnded(4, {300, 900});
  sim.Step();
  // Press and release together make one attack, not one each.
  EXPECT_EQ(player.starts, 1);
}

TEST_F(FightFixture, AFingerDragStartsTheRunAndSteers) {
  sim.input().TouchBegan(2, {540, 600});
  sim.Step();
  for (int i = 1; i <= 5; ++i) {
    // The finger moves 20 pixels to the right each frame, from 540 to 640, at a constant height;
    // the runner's offset must grow to the same side.
    sim.input().TouchMoved(2, {540.0f + 20.0f * static_cast<float>(i), 600});
    sim.Step();
  }
  EXPECT_EQ(state(), State::Game);
  EXPECT_GT(parts.player->SplineFollower->motion.offset.x, 0.0f);
}

// ---- Health bars and level reset. ----

TEST_F(FightFixture, StartFightKeepsTheBarsAndAResetFillsThem) {
  EnterFight();
  fight->IaAttackDamage = 40.0f;
  fight->OnAttackLand(false);
  EXPECT_FLOAT_EQ(fight->PlayerHealthBar->fillAmount(), 0.6f);
  // Starting again in the middle of a fight restores the health to 100 but leaves the bar at the
  // 0.6 drawn by the last blow. The level refresh is what redraws it, so a new fight depends on
  // that refresh having run.
  fight->StartFight();
  EXPECT_FLOAT_EQ(fight->PlayerHealth, 100.0f);
  EXPECT_FLOAT_EQ(fight->PlayerHealthBar->fillAmount(), 0.6f) << "StartFight does not redraw the bars";
  fight->OnRefreshLevel();
  EXPECT_FLOAT_EQ(fight->PlayerHealthBar->fillAmount(), 1.0f);
  EXPECT_FLOAT_EQ(fight->IaHealthBar->fillAmount(), 1.0f);
  // Both bars sit on the end-game panel, shown only during the fight.
  EXPECT_TRUE(fight->PlayerHealthBar->transform().IsChildOf(parts.hud->UI_EndGame->transform()));
  EXPECT_TRUE(fight->IaHealthBar->transform().IsChildOf(parts.hud->UI_EndGame->transform()));
}

// ---- The defeat impulse. ----

struct ImpulseCase {
  std::string name;
  glm::vec2 kill;
  glm::vec3 forward, up;
  float strength;
  glm::vec3 expected;
};

class DefeatImpulse : public ::testing::TestWithParam<ImpulseCase> {};

// The x of the kill vector points against the loser's forward and its y along the loser's up. The
// vector is normalised before the strength is applied, so {5, 5} gives the same push as {1, 1}:
// about 7.07 back and 7.07 up at strength 10. A negative x throws the loser forward.
TEST_P(DefeatImpulse, PointsBackAndUpInTheLosersFrame) {
  const ImpulseCase& c = GetParam();
  EXPECT_TRUE(Near(FightManager::DefeatImpulse(c.kill, c.forward, c.up, c.strength), c.expected, 1e-4f));
}

const float kHalf = std::sqrt(0.5f);
INSTANTIATE_TEST_SUITE_P(
    Fight, DefeatImpulse,
    ::testing::Values(ImpulseCase{"StraightBack", {1, 0}, {0, 0, 1}, {0, 1, 0}, 10, {0, 0, -10}},
                      ImpulseCase{"StraightUp", {0, 1}, {0, 0, 1}, {0, 1, 0}, 10, {0, 10, 0}},
                      ImpulseCase{"BackAndUp", {1, 1}, {0, 0, 1}, {0, 1, 0}, 10, {0, 10 * kHalf, -10 * kHalf}},
                      ImpulseCase{
                          "OnlyTheDirectionOfKMatters", {5, 5}, {0, 0, 1}, {0, 1, 0}, 10, {0, 10 * kHalf, -10 * kHalf}},
                      ImpulseCase{"LoserFacingX", {1, 0}, {1, 0, 0}, {0, 1, 0}, 4, {-4, 0, 0}},
                      ImpulseCase{"ForwardDown", {-1, 0}, {0, 0, 1}, {0, 1, 0}, 2, {0, 0, 2}}),
    [](const auto& info) { return info.param.name; });

// ---- The loser flies (the player's body is kinematic while it runs). ----

TEST_F(FightFixture, TheDefeatedEnemyIsFlungBackAndUp) {
  // The damage equals the full health, so a single blow decides the fight.
  fight->MaxPlayerAttackDamage = Engine::AnimationCurve::Constant(-1, 2, 100);
  EnterFight();
  // Position and heading are taken after the fight has begun and before the blow, because the
  // flung body moves and may turn.
  const glm::vec3 start = parts.enemy->Rigidbody->transform().position();
  const glm::vec3 back = -parts.enemy->target->transform().forward();
  fight->OnAttackLand(true);
  ASSERT_EQ(state(), State::EndScreen);
  EXPECT_FALSE(parts.enemy->Stepper->enabled());
  float highest = start.y;
  // The height is followed frame by frame, since the body may already be falling again by the last
  // one.
  for (int i = 0; i < 30; ++i) {
    sim.Step();
    highest = std::max(highest, parts.enemy->Rigidbody->transform().position().y);
  }
  const glm::vec3 moved = parts.enemy->Rigidbody->transform().position() - start;
  EXPECT_GT(glm::dot(moved, back), 2.0f) << "flung backward";
  EXPECT_GT(highest - start.y, 0.3f) << "and up";
}

TEST_F(FightFixture, TheDefeatedPlayerFliesThoughItsBodyRanKinematic) {
  // States the starting point: a kinematic body ignores forces, so the flight below proves that
  // the defeat made it dynamic.
  ASSERT_TRUE(parts.player->gameObject().GetComponent<Engine::Rigidbody>()->isKinematic());
  fight->IaAttackDamage = 100.0f;
  EnterFight();
  const glm::vec3 start = parts.player->transform().position();
  const glm::vec3 back = -parts.player->transform().forward();
  fight->OnAttackLand(false);
  ASSERT_EQ(state(), State::EndScreen);
  EXPECT_FALSE(parts.player->Collider->isTrigger()) << "solid, so it collides";
  EXPECT_FALSE(parts.monster.stepper->enabled());
  float highest = start.y;
  for (int i = 0; i < 30; ++i) {
    sim.Step();
    highest = std::max(highest, parts.player->transform().position().y);
  }
  const glm::vec3 moved = parts.player->transform().position() - start;
  EXPECT_GT(glm::dot(moved, back), 1.0f) << "flung backward";
  EXPECT_GT(highest - start.y, 0.2f) << "and up";

  // The next level puts the body back under its follower.
  parts.manager->Reset();
  // The reset must undo both changes of the defeat; a body left dynamic or solid would not run the
  // next level as a follower of the track.
  EXPECT_TRUE(parts.player->gameObject().GetComponent<Engine::Rigidbody>()->isKinematic());
  EXPECT_TRUE(parts.player->Collider->isTrigger());
}

TEST_F(FightFixture, AHitPushesTheVictimBackAndFlashesItsBody) {
  EnterFight();
  Engine::Rigidbody& enemy = *parts.enemy->Rigidbody;
  const glm::vec3 start = enemy.transform().position();
  const glm::vec3 back = -enemy.transform().forward();
  // The body may already be moving, so the push is measured as the difference to this velocity.
  const glm::vec3 before = enemy.velocity();
  fight->OnAttackLand(true);
  EXPECT_TRUE(Near(enemy.velocity() - before, back * parts.enemy->MonsterFightBehaviour->impactForce, 1e-3f))
      << "a speed change of impactForce";
  int flashing = 0;
  // A monster has several bodies of which one is shown, so the hidden ones are left out of the
  // count.
  for (const auto& body : parts.enemyMonster.body->Bodys)
    if (body->gameObject().activeSelf()) flashing += body->DamageVisualTimer > 0;
  EXPECT_EQ(flashing, 1) << "the shown body flashes";
  sim.RunFrames(10);
  EXPECT_GT(glm::dot(enemy.transform().position() - start, back), 0.1f);
  // The player, kinematic until then, is pushed as well, and stays on the floor.
  const glm::vec3 playerStart = parts.player->transform().position();
  fight->OnAttackLand(false);
  sim.RunFrames(30);
  const glm::vec3 playerNow = parts.player->transform().position();
  EXPECT_GT(glm::dot(playerNow - playerStart, -parts.player->transform().forward()), 0.1f);
  // The height is checked because a body that turns dynamic is also subject to gravity: it must
  // rest on the floor, not sink through it.
  EXPECT_NEAR(playerNow.y, playerStart.y, 0.1f) << "stands on the floor";
}

// ---- The debug hooks force the outcome, only while the game is playing. ----

TEST_F(FightFixture, DebugWinAndLoseForceTheOutcomeWhilePlaying) {
  // No fight has been started here, yet the forced loss must still reach the end screen and turn
  // the player's collider solid.
  parts.manager->StartPlaying();  // still running on the track
  fight->DebugLose();
  EXPECT_EQ(journal, std::vector<std::string>{"end.EndLevel loss A"});
  EXPECT_FALSE(parts.player->Collider->isTrigger());
  parts.manager->Reset();
  // This flag is global to the application, so it has to be switched back on for the rest of the
  // test and for the tests that follow.
  Engine::Application::SetIsPlaying(false);
  fight->DebugWin();
  EXPECT_EQ(state(), State::PreGame) << "ignored outside play";
  Engine::Application::SetIsPlaying(true);
  fight->DebugWin();
  // The first entry is still in the journal, so the last one is compared. It names B because the
  // reset has moved on to the next level.
  EXPECT_EQ(journal.back(), "end.EndLevel win B");
}

// ---- Whole blows through the arms' swing. ----

TEST_F(FightFixture, ATapSwingsAnArmWhoseClipLandsTheBlowAndEnds) {
  fight->MaxPlayerAttackDamage = Engine::AnimationCurve::Constant(-1, 2, 30);
  fight->IaAttackCooldown = 100.0f;  // the enemy waits
  // Without a grown arm the tap would have nothing to swing. With just one, it is clear which arm
  // must answer.
  GrowPlayerArms(1);
  EnterFight();
  ArmAttackBehaviour& arm = *parts.monster.monster->fullyGrowedArms.front()->ArmAttackBehaviour;
  sim.Tap({540, 900});
  sim.Step();
  EXPECT_TRUE(arm.IsAttacking);
  EXPECT_FLOAT_EQ(fight->IaHealth, 100.0f) << "not before the hit frame";
  // By now the swing has passed its hit frame but not its end, so the blow has landed: 100 - 30 =
  // 70.
  sim.RunSeconds(0.2);
  EXPECT_FLOAT_EQ(fight->IaHealth, 70.0f);
  EXPECT_EQ(FloatingTexts(), std::vector<std::string>{"-30"});
  // About 0.6 s after the tap the clip is over, which must free the arm without landing a second
  // blow.
  sim.RunSeconds(0.4);
  EXPECT_FALSE(arm.IsAttacking);
  EXPECT_FLOAT_EQ(fight->IaHealth, 70.0f) << "one blow per swing";
}

TEST_F(FightFixture, TheEnemyStrikesBackThroughItsArms) {
  fight->IaAttackCooldown = 0.5f;
  fight->IaAttackDamage = 10.0f;
  EnterFight();
  sim.RunSeconds(0.5 + 0.3);  // the first attack and its hit frame
  EXPECT_FLOAT_EQ(fight->PlayerHealth, 90.0f);
  // That makes 1.3 s in all: the second attack starts at 1.0 s and has landed, the third is not
  // due before 1.5 s.
  sim.RunSeconds(0.5);
  EXPECT_FLOAT_EQ(fight->PlayerHealth, 80.0f);
}

TEST_F(FightFixture, APlayerWithoutArmsCannotHurtTheEnemy) {
  EnterFight();
  // Makes sure the premise holds: a fresh level starts without grown arms, and if that changed,
  // the rest of the test would mean something else.
  ASSERT_TRUE(parts.monster.monster->fullyGrowedArms.empty());
  MonsterFightBehaviour& fighter = *parts.player->MonsterFightBehaviour;
  EXPECT_TRUE(fighter.AttackCandidates().empty());
  // Ten separate taps, six frames apart, so that one ignored tap is not mistaken for the rule. The
  // enemy goes on fighting meanwhile, which is why its own health alone is checked.
  for (int i = 0; i < 10; ++i) {
    sim.Tap({540, 900});
    sim.RunFrames(6);
  }
  EXPECT_FLOAT_EQ(fight->IaHealth, 100.0f);
}

}  // namespace
}  // namespace GameTests
