// What the player is told and what counts as a tap in the fight: the "Tap!" prompt until the first
// tap, and a finger held down since the run that neither attacks nor keeps another finger's tap
// from attacking.

#include <gtest/gtest.h>

#include "FightFixture.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "game/fight/TapPrompt.h"

namespace GameTests {
namespace {

using State = MyGameManager::GameState;

bool Shown(const TapPrompt& prompt) { return prompt.gameObject().activeInHierarchy(); }

TEST_F(FightFixture, TheTapPromptShowsFromTheFightsStartUntilTheFirstTap) {
  TapPrompt* prompt = fight->TapPrompt.Get();
  ASSERT_NE(prompt, nullptr);
  // A hand over the word.
  ASSERT_NE(prompt->Hand.Get(), nullptr);
  EXPECT_EQ(prompt->Hand->gameObject().GetComponent<Engine::Image>()->sprite, "hand");
  bool word = false;
  for (const Engine::Text* text : prompt->gameObject().GetComponentsInChildren<Engine::Text>(true))
    word = word || text->text == "Tap!";
  EXPECT_TRUE(word);

  GrowPlayerArms(1);
  EXPECT_FALSE(Shown(*prompt)) << "before the fight";
  EnterFight();
  sim.Step();
  EXPECT_TRUE(Shown(*prompt));
  // It stays while the enemy strikes and nobody taps, the hand tapping in place.
  const glm::vec2 rest = prompt->Hand->anchoredPosition;
  float lowest = rest.y;
  for (int i = 0; i < 90; ++i) {
    sim.Step();
    lowest = std::min(lowest, prompt->Hand->anchoredPosition.y);
  }
  EXPECT_TRUE(Shown(*prompt));
  EXPECT_LT(lowest, rest.y - 10.0f) << "the hand dips";
  sim.Tap({540, 900});
  sim.RunFrames(2);
  EXPECT_FALSE(Shown(*prompt)) << "after the first tap";
  sim.Tap({540, 900});
  sim.RunFrames(2);
  EXPECT_FALSE(Shown(*prompt));

  // The next level's fight tells it again.
  parts.manager->Reset();
  EXPECT_FALSE(Shown(*prompt));
  EnterFight();
  sim.Step();
  EXPECT_TRUE(Shown(*prompt));
}

TEST_F(FightFixture, AFingerHeldFromTheRunIsNoTapAndAnotherFingersTapAttacks) {
  CountingFighter& player = CountPlayerAttacks();
  // The run starts and steers with finger 1, still down when the finish is reached.
  sim.input().TouchBegan(1, {540, 600});
  sim.Step();
  for (int i = 1; i <= 5; ++i) {
    sim.input().TouchMoved(1, {540.0f + 10.0f * static_cast<float>(i), 600});
    sim.Step();
  }
  ASSERT_EQ(state(), State::Game);
  parts.manager->ReachEndGame();
  ASSERT_EQ(state(), State::EndGame);
  for (int i = 0; i < 30; ++i) {
    sim.input().TouchMoved(1, {600.0f + static_cast<float>(i), 600});
    sim.Step();
  }
  EXPECT_EQ(player.starts, 0) << "holding is no tap";
  EXPECT_TRUE(fight->TapPrompt->gameObject().activeSelf());

  // A tap with another finger while the first one stays down attacks, and the prompt goes.
  sim.input().TouchBegan(2, {300, 900});
  sim.Step();
  sim.input().TouchEnded(2, {300, 900});
  sim.Step();
  EXPECT_EQ(player.starts, 1);
  EXPECT_FALSE(fight->TapPrompt->gameObject().activeSelf());

  // Lifting the held finger is no tap; putting it down again is.
  sim.input().TouchEnded(1, {630, 600});
  sim.RunFrames(3);
  EXPECT_EQ(player.starts, 1);
  sim.input().TouchBegan(1, {630, 600});
  sim.Step();
  sim.input().TouchEnded(1, {630, 600});
  sim.Step();
  EXPECT_EQ(player.starts, 2);

  // Two fingers landing in the same frame make one tap.
  sim.input().TouchBegan(3, {200, 900});
  sim.input().TouchBegan(4, {800, 900});
  sim.Step();
  EXPECT_EQ(player.starts, 3);
}

}  // namespace
}  // namespace GameTests
