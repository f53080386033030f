// The end screen with its claim and flying coins, on the game scene with the fight recorded.

#include <gtest/gtest.h>

#include "../support/GameFixture.h"
#include "engine/camera/Camera.h"
#include "engine/core/Application.h"
#include "engine/core/Time.h"
#include "engine/ui/RectTransform.h"
#include "game/track/WinAreaBehaviour.h"

namespace GameTests {
namespace {

using State = MyGameManager::GameState;

class EndScreenTest : public GameFixture {
 protected:
  /// Plays the level to its finish and decides it with `coins` picked up and `multiplier` reached.
  void EndWith(bool win, int coins, int multiplier) {
    realEndScreen = true;
    BuildAndPrepare();
    ASSERT_TRUE(RunToFinish());
    parts.manager->CoinsThisLevel = coins;
    parts.manager->CoinsMultiplier = multiplier;
    if (win)
      parts.manager->Success();
    else
      parts.manager->Fail();
    ASSERT_EQ(parts.manager->state(), State::EndScreen);
  }
  Engine::GameObject& button() { return *realScreen->ButtonContinue; }
  /// Taps the button's rectangle with the pointer; returns the claim it made, or -1 without a click.
  int ClickButton(const std::function<void()>& atClaim = {}) {
    int claim = -1;
    Engine::ScopedConnection watch = realScreen->OnClaim.Connect([&](int c) {
      claim = c;
      if (atClaim) atClaim();
    });
    sim.Tap(button().GetComponent<Engine::RectTransform>()->screenRect().center());
    sim.RunUntil([&] { return claim >= 0; }, 4);
    return claim;
  }
  int ActiveFlyingCoins() {
    int n = 0;
    for (const auto& coin : coinFx->_coins) n += coin && coin->activeSelf();
    return n;
  }
};

struct LabelCase {
  const char* name;
  int coins, multiplier;
  const char* label;
  const char* sum;
};
void PrintTo(const LabelCase& c, std::ostream* os) { *os << c.name; }

class EndScreenLabel : public EndScreenTest, public ::testing::WithParamInterface<LabelCase> {};

TEST_P(EndScreenLabel, ReadsTheClaimOrContinueUnderTheSumOfTheMultiplierReached) {
  const LabelCase& c = GetParam();
  EndWith(true, c.coins, c.multiplier);
  sim.Step();
  EXPECT_EQ(realScreen->ButtonContinueText->text, c.label);
  EXPECT_EQ(realScreen->SumText->text, c.sum);
  // A wall struck later in the run raises the sum with the claim.
  if (c.coins > 0) {
    parts.manager->CoinsMultiplier = c.multiplier + 1;
    sim.Step();
    EXPECT_EQ(realScreen->SumText->text, EndScreenBehaviour::SumLabel(c.coins, c.multiplier + 1));
    EXPECT_EQ(realScreen->ButtonContinueText->text, "Claim " + std::to_string(c.coins * (c.multiplier + 1)));
  }
}

INSTANTIATE_TEST_SUITE_P(Cases, EndScreenLabel,
                         ::testing::Values(LabelCase{"NoCoinsWhateverTheMultiplier", 0, 3, "Continue", ""},
                                           LabelCase{"NineTimesThree", 9, 3, "Claim 27", "9 \u00d7 3 = 27"},
                                           LabelCase{"SixtyTimesOne", 60, 1, "Claim 60", "60 \u00d7 1 = 60"},
                                           LabelCase{"OneCoin", 1, 1, "Claim 1", "1 \u00d7 1 = 1"}),
                         [](const auto& info) { return std::string(info.param.name); });

class EndScreenOutcome : public EndScreenTest, public ::testing::WithParamInterface<bool> {};

TEST_P(EndScreenOutcome, TheButtonShowsAfterThreeSeconds) {
  const bool win = GetParam();
  {
    EndWith(win, 4, 1);
    EXPECT_TRUE(realScreen->gameObject().activeSelf());
    EXPECT_EQ(realScreen->WinScreen->activeSelf(), win);
    EXPECT_EQ(realScreen->LoseScreen->activeSelf(), !win);
    EXPECT_FALSE(parts.hud->UI_EndGame->activeSelf());
    const double shown = Engine::Time::time();
    sim.RunUntil([&] { return button().activeSelf(); }, 400);
    EXPECT_GE(Engine::Time::time() - shown, 3.0 - 1e-6);
    EXPECT_LE(Engine::Time::time() - shown, 3.0 + sim.frameStep() + 1e-6);
    // Nothing was claimed while waiting, and the button's label is the claim.
    EXPECT_EQ(parts.manager->state(), State::EndScreen);
    EXPECT_EQ(realScreen->ButtonContinueText->text, "Claim 4");
    // The walls the enemy never reached no longer show multipliers that were not won.
    const auto* area = parts.assembler->EndChunk->gameObject().GetComponent<WinAreaBehaviour>();
    ASSERT_NE(area, nullptr);
    for (const auto& wall : area->walls) EXPECT_FALSE(wall->multiplierText->gameObject().activeInHierarchy());
  }
}

TEST_F(EndScreenTest, ContinueWithNoCoinsGoesStraightToTheNextLevel) {
  EndWith(true, 0, 3);
  sim.RunSeconds(3.1);
  const int total = parts.manager->TotalCoins;
  ASSERT_EQ(ClickButton(), 0);
  EXPECT_EQ(parts.manager->state(), State::PreGame);
  EXPECT_EQ(parts.manager->CurrentLevel.LevelName, "B");
  EXPECT_FALSE(realScreen->gameObject().activeSelf());
  EXPECT_EQ(ActiveFlyingCoins(), 0);
  EXPECT_EQ(parts.manager->TotalCoins, total);
}

TEST_F(EndScreenTest, TheButtonCannotBeClickedBeforeItShows) {
  EndWith(true, 10, 1);
  sim.RunSeconds(1.0);
  EXPECT_EQ(ClickButton(), -1);
  EXPECT_EQ(parts.manager->state(), State::EndScreen);
}

struct ClaimCase {
  const char* name;
  int coins, multiplier, pool;
  int flying;  // coins that fly
  int banked;  // what the claim adds to the total
};
void PrintTo(const ClaimCase& c, std::ostream* os) { *os << c.name; }

class EndScreenClaim : public EndScreenTest, public ::testing::WithParamInterface<ClaimCase> {};

TEST_P(EndScreenClaim, BanksExactlyTheClaimAndPreparesTheNextLevelHalfASecondAfterTheLastCoin) {
  const ClaimCase& c = GetParam();
  coinPool = c.pool;
  EndWith(true, c.coins, c.multiplier);
  ASSERT_EQ(static_cast<int>(coinFx->_coins.size()), c.pool);
  sim.RunSeconds(3.05);
  const int before = parts.manager->TotalCoins;
  ASSERT_EQ(ClickButton(), c.coins * c.multiplier);
  EXPECT_EQ(ActiveFlyingCoins(), c.flying);
  EXPECT_FALSE(button().activeSelf());

  // Follow the bank until the next level is prepared.
  double lastCoin = c.flying == 0 ? Engine::Time::time() : -1;
  std::string savedAtLastCoin;
  int seen = parts.manager->TotalCoins;
  const bool next = sim.RunUntil(
      [&] {
        if (parts.manager->state() == State::PreGame) return true;
        if (parts.manager->TotalCoins != seen) {
          seen = parts.manager->TotalCoins;
          if (seen == before + c.banked) {
            lastCoin = Engine::Time::time();
            savedAtLastCoin = SaveFileText();
          }
        }
        return false;
      },
      600);
  ASSERT_TRUE(next);
  EXPECT_EQ(parts.manager->TotalCoins, before + c.banked);
  EXPECT_EQ(parts.manager->CurrentLevel.LevelName, "B");
  ASSERT_GE(lastCoin, 0);
  const double wait = Engine::Time::time() - lastCoin;
  EXPECT_GE(wait, 0.5 - 1e-6);
  EXPECT_LE(wait, 0.5 + sim.frameStep() + 1e-6);
  // The claim reached the file as soon as it was banked, not at the next level end.
  if (c.flying > 0) {
    EXPECT_EQ(savedAtLastCoin, R"({"LevelIndex":1,"CoinsCount":)" + std::to_string(before + c.banked) + "}");
  }
  EXPECT_EQ(SaveFileText(), R"({"LevelIndex":1,"CoinsCount":)" + std::to_string(before + c.banked) + "}");
}

INSTANTIATE_TEST_SUITE_P(Cases, EndScreenClaim,
                         ::testing::Values(ClaimCase{"TenTimesThree", 10, 3, 50, 30, 30},
                                           ClaimCase{"SixtyWithAPoolOfFifty", 60, 1, 50, 50, 60},
                                           ClaimCase{"HundredTwentyWithAPoolOfFifty", 40, 3, 50, 50, 120},
                                           ClaimCase{"AnEmptyPoolBanksAtOnce", 5, 2, 0, 0, 10}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_P(EndScreenOutcome, CoinsStartAtTheMonsterThatLost) {
  const bool win = GetParam();
  {
    EndWith(win, 3, 1);
    // Move the fighters apart so the two starts cannot be confused.
    parts.enemy->Rigidbody->transform().SetPosition({40, 2, 40});
    parts.player->transform().SetPosition({-40, 1, -40});
    sim.RunSeconds(3.05);
    // Where the loser is when the claim is made (the enemy falls on afterwards).
    glm::vec3 loser(0.0f), bank(0.0f);
    ASSERT_EQ(ClickButton([&] {
                loser = win ? parts.enemy->Rigidbody->transform().position()
                            : parts.player->gameObject().GetComponent<Engine::Rigidbody>()->transform().position();
                // The counter's screen point 10 units in front of the main camera.
                const glm::vec2 counter = coinFx->BankUi->screenRect().center();
                bank = Engine::Camera::main()->ScreenToWorldPoint({counter.x, counter.y, 10.0f});
              }),
              3);
    int checked = 0;
    for (const auto& coin : coinFx->_coins)
      if (coin->activeSelf()) {
        EXPECT_LT(glm::distance(coin->transform().position(), loser), 1e-3f);
        ++checked;
      }
    EXPECT_EQ(checked, 3);
    // They burst out above the start, then end at the counter's point in the world.
    sim.RunSeconds(0.2);
    for (const auto& coin : coinFx->_coins) {
      if (coin->activeSelf()) {
        EXPECT_GE(coin->transform().position().y, loser.y - 1e-3f);
      }
    }
    sim.RunSeconds(1.6);
    for (const auto& coin : coinFx->_coins)
      if (coin->activeSelf()) {
        EXPECT_LT(glm::distance(coin->transform().position(), bank), 1e-3f);
        EXPECT_LT(coin->transform().localScale().x, 1e-3f);
      }
    EXPECT_EQ(coinFx->coinsInFlight(), 0);
  }
}

INSTANTIATE_TEST_SUITE_P(Outcomes, EndScreenOutcome, ::testing::Bool(),
                         [](const auto& info) { return std::string(info.param ? "Win" : "Loss"); });

TEST_F(EndScreenTest, CoinsBankedWithoutALevelEndReachTheFileWhenTheGameQuits) {
  realEndScreen = true;
  BuildAndPrepare();
  ASSERT_TRUE(RunToFinish());
  parts.manager->Success();
  EXPECT_EQ(SaveFileText(), R"({"LevelIndex":1})");
  parts.manager->AddCoinToTotal(7);  // as a coin of the S shortcut's flight does
  EXPECT_EQ(SaveFileText(), R"({"LevelIndex":1})");
  Engine::Application::Quit();
  EXPECT_EQ(SaveFileText(), R"({"LevelIndex":1,"CoinsCount":7})");
}

}  // namespace
}  // namespace GameTests
