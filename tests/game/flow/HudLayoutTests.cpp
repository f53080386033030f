// The HUD as a player sees it, on a portrait phone and in a landscape window: nothing overlaps or
// leaves the screen, the goal's icon stands beside its name, the level is named, the two coin
// counters are told apart, the claim button leaves the monster in view, a collected coin takes its
// shadow, and the level change never shows a frame without the track in front of the camera.

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "../support/GameFixture.h"
#include "engine/camera/Camera.h"
#include "engine/core/Screen.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/UiDrawList.h"
#include "game/flow/CoinBehaviour.h"
#include "game/monster/LimbPickup.h"
#include "game/scene/SceneAssets.h"
#include "game/track/SplineChunkAssembler.h"

namespace GameTests {
namespace {

using State = MyGameManager::GameState;

struct ScreenSize {
  const char* name;
  int width, height;
};
void PrintTo(const ScreenSize& s, std::ostream* os) { *os << s.name; }

const ScreenSize kScreens[] = {
    {"portrait_540x960", 540, 960}, {"landscape_900x500", 900, 500}, {"phone_1080x1920", 1080, 1920}};

std::string TextOf(const Engine::UiDrawItem& item) {
  std::string text;
  for (const auto& run : item.runs) text += run.text;
  return text;
}

// What an item covers on the screen: an image its rectangle, a label the line of text it draws
// (as wide as the HUD's font draws it, placed by its alignment in its box).
Engine::Rect InkOf(const Engine::UiDrawItem& item) {
  if (item.kind == Engine::UiDrawItem::Kind::Image) return item.drawRect;
  const Engine::Rect box = item.rect;
  const float width = GameUIManager::TextWidth(TextOf(item), item.fontSize), height = item.fontSize;
  const int column = static_cast<int>(item.alignment) % 3;
  const float x = column == 0 ? box.x : column == 1 ? box.x + (box.width - width) / 2 : box.x + box.width - width;
  return {x, box.y + (box.height - height) / 2, width, height};
}

bool Overlap(const Engine::Rect& a, const Engine::Rect& b) {
  return a.x < b.x + b.width && b.x < a.x + a.width && a.y < b.y + b.height && b.y < a.y + a.height;
}

bool IsAncestor(const Engine::Transform& maybe, const Engine::Transform& of) {
  for (const Engine::Transform* t = of.parent(); t; t = t->parent())
    if (t == &maybe) return true;
  return false;
}

struct Ink {
  std::string name;
  Engine::Rect rect;
  const Engine::Transform* at;
};

// Every visible piece of the HUD canvas (the end screen included).
std::vector<Ink> HudInk(Engine::Scene& scene, const GameUIManager& hud) {
  std::vector<Ink> inks;
  for (const auto& item : Engine::BuildUiDrawList(scene)) {
    const Engine::Transform& at = item.graphic->transform();
    if (!IsAncestor(hud.transform(), at)) continue;
    std::string name = at.gameObject().name();
    if (item.kind == Engine::UiDrawItem::Kind::Text) name += " \"" + TextOf(item) + "\"";
    inks.push_back({name, InkOf(item), &at});
  }
  return inks;
}

std::string Describe(const Engine::Rect& r) {
  return "(" + std::to_string(static_cast<int>(r.x)) + ", " + std::to_string(static_cast<int>(r.y)) + ", " +
         std::to_string(static_cast<int>(r.width)) + " x " + std::to_string(static_cast<int>(r.height)) + ")";
}

// Nothing leaves the screen; no two pieces overlap, except a piece drawn on its parent and the
// pieces of one group (the gauge's fill and marker, the coins of the bank's pile).
void ExpectFits(Engine::Scene& scene, const GameUIManager& hud, const std::string& when) {
  const std::vector<Ink> inks = HudInk(scene, hud);
  ASSERT_FALSE(inks.empty());
  const float w = static_cast<float>(Engine::Screen::width()), h = static_cast<float>(Engine::Screen::height());
  for (const Ink& ink : inks) {
    EXPECT_TRUE(ink.rect.x >= 0 && ink.rect.y >= 0 && ink.rect.x + ink.rect.width <= w &&
                ink.rect.y + ink.rect.height <= h)
        << when << ": " << ink.name << " at " << Describe(ink.rect) << " leaves the screen";
  }
  // Pieces of one drawn group: on a parent that is drawn itself (the gauge), or the bank's pile.
  auto grouped = [](const Ink& a, const Ink& b) {
    const Engine::Transform* parent = a.at->parent();
    if (!parent || parent != b.at->parent()) return false;
    return parent->gameObject().GetComponent<Engine::Image>() != nullptr ||
           parent->gameObject().name().ends_with("Pile");
  };
  for (size_t i = 0; i < inks.size(); ++i)
    for (size_t j = i + 1; j < inks.size(); ++j) {
      const Ink &a = inks[i], &b = inks[j];
      if (IsAncestor(*a.at, *b.at) || IsAncestor(*b.at, *a.at) || grouped(a, b)) continue;
      EXPECT_FALSE(Overlap(a.rect, b.rect))
          << when << ": " << a.name << " " << Describe(a.rect) << " overlaps " << b.name << " " << Describe(b.rect);
    }
}

class HudLayoutTest : public GameFixture, public ::testing::WithParamInterface<ScreenSize> {
 protected:
  void SetUp() override {
    Engine::Screen::Set(GetParam().width, GetParam().height, 160);
    realEndScreen = true;
    Build(LoadSceneAssets(GameAssets::DefaultFolder()));
    sim.RunFrames(6);
    ASSERT_EQ(parts.manager->state(), State::PreGame);
  }
  const Engine::RectTransform& RectOf(const Engine::Component& c) {
    return *c.gameObject().GetComponent<Engine::RectTransform>();
  }
  // Makes `family` the level's goal, as a level preparation does.
  void GoalIs(LimbType family) {
    parts.manager->currentGoodLimbs = {family};
    parts.hud->SetGoalText("Goal : " + std::string(LimbTypeName(family)));
    parts.hud->OnReloadLevel();
    parts.player->ResetPlayer();
    sim.Step();
  }
};

TEST_P(HudLayoutTest, FitsTheScreenWithoutOverlapOnTheWaitingScreenTheRunAndTheEndScreen) {
  for (LimbType family : kAllLimbTypes) {
    GoalIs(family);
    ExpectFits(sim.scene(), *parts.hud, std::string("waiting, goal ") + std::string(LimbTypeName(family)));
  }
  parts.manager->CoinsThisLevel = 123;
  parts.manager->TotalCoins = 98765;
  ASSERT_TRUE(RunToFinish());
  sim.Step();
  ExpectFits(sim.scene(), *parts.hud, "fight");
  parts.manager->Success();
  sim.RunSeconds(3.2);
  ASSERT_TRUE(realScreen->ButtonContinue->activeInHierarchy());
  ExpectFits(sim.scene(), *parts.hud, "end screen");
}

TEST_P(HudLayoutTest, TheGoalIconStandsBesideItsNameAndTheRowIsCentredEvenForTheLongestName) {
  const float scale = parts.hud->Canvas->scaleFactor();
  for (LimbType family : kAllLimbTypes) {
    GoalIs(family);
    const std::string name(LimbTypeName(family));
    const GameUIManager::LimbGoal* lit = nullptr;
    for (const auto& goal : parts.hud->LimbGoals)
      if (goal.Image->enabled()) lit = &goal;
    ASSERT_NE(lit, nullptr) << name;
    EXPECT_EQ(lit->LimbType, family);
    const Engine::Rect icon = RectOf(*lit->Image).screenRect();
    const Engine::Text& text = *parts.hud->limbGoal;
    const Engine::Rect label = RectOf(text).screenRect();
    const float textWidth = GameUIManager::TextWidth(text.text, text.fontSize) * scale;
    // Side by side: the text starts just right of the icon, on the icon's line.
    const float gap = label.x - (icon.x + icon.width);
    EXPECT_GE(gap, 0.0f) << name;
    EXPECT_LE(gap, 30.0f * scale) << name;
    EXPECT_NEAR(label.y + label.height / 2, icon.y + icon.height / 2, 1.0f) << name;
    // The row, icon to the text's end, centred on the screen.
    const float centre = (icon.x + label.x + textWidth) / 2;
    EXPECT_NEAR(centre, Engine::Screen::width() / 2.0f, 2.0f) << name;
  }
}

TEST_P(HudLayoutTest, NamesTheLevelAndTellsThisLevelsCoinsFromTheBankedTotal) {
  EXPECT_EQ(parts.hud->levelTitle->text, "Level 1 \u00b7 " + parts.manager->CurrentLevel.LevelName);
  EXPECT_EQ(parts.hud->levelBanner->text, "Level 1");
  EXPECT_EQ(parts.hud->levelBannerName->text, parts.manager->CurrentLevel.LevelName);
  EXPECT_TRUE(parts.hud->levelBanner->gameObject().activeInHierarchy()) << "on the waiting screen";
  EXPECT_TRUE(parts.hud->levelTitle->gameObject().activeInHierarchy()) << "on the HUD";
  // Each counter has its own label; the bank's icon is a pile, this level's a single coin.
  Engine::Scene& scene = sim.scene();
  ASSERT_NE(scene.Find("CoinsLabel"), nullptr);
  ASSERT_NE(scene.Find("TotalCoinsLabel"), nullptr);
  EXPECT_EQ(scene.Find("CoinsLabel")->GetComponent<Engine::Text>()->text, "this level");
  EXPECT_EQ(scene.Find("TotalCoinsLabel")->GetComponent<Engine::Text>()->text, "coins banked");
  EXPECT_GE(scene.Find("TotalCoinsPile")->transform().children().size(), 3u) << "a pile of coins";
  EXPECT_EQ(scene.Find("CoinsIcon")->transform().children().size(), 0u) << "one coin";
  // The gauge is labelled.
  Engine::GameObject* gaugeLabel = scene.Find("GaugeLabel");
  ASSERT_NE(gaugeLabel, nullptr);
  EXPECT_FALSE(gaugeLabel->GetComponent<Engine::Text>()->text.empty());
  // The drag hand shows on the first level and swings while the player waits.
  Engine::RectTransform& hand = *parts.hud->tutorialHand;
  ASSERT_TRUE(hand.gameObject().activeInHierarchy());
  EXPECT_EQ(hand.gameObject().GetComponent<Engine::Image>()->sprite, "hand");
  const float x0 = hand.anchoredPosition.x;
  sim.RunSeconds(0.3);
  EXPECT_GT(std::abs(hand.anchoredPosition.x - x0), 20.0f) << "it shows the drag";
  // The second level: numbered 2, no hand.
  ASSERT_TRUE(RunToFinish());
  parts.manager->Success();
  sim.Step();
  parts.manager->Reset();
  sim.Step();
  EXPECT_EQ(parts.hud->levelBanner->text, "Level 2");
  EXPECT_EQ(parts.hud->levelTitle->text.rfind("Level 2 \u00b7 ", 0), 0u) << parts.hud->levelTitle->text;
  EXPECT_FALSE(hand.gameObject().activeInHierarchy());
}

// The fighters' shape as the camera sees it: the box around the monster's feet, body and head.
Engine::Rect MonsterOnScreen(const Engine::Camera& camera, const Engine::Transform& monster) {
  glm::vec2 lo(1e9f), hi(-1e9f);
  for (float x : {-0.7f, 0.7f})
    for (float y : {0.0f, 1.4f})
      for (float z : {-0.7f, 0.7f}) {
        const glm::vec3 p = camera.WorldToScreenPoint(monster.position() + glm::vec3(x, y, z));
        lo = glm::min(lo, glm::vec2(p));
        hi = glm::max(hi, glm::vec2(p));
      }
  return Engine::Rect::MinMax(lo, hi);
}

// The camera after the fight shows the player's monster (and, after a win, the walls the enemy
// breaks beyond it); the button is offered clear of the monster.
void ExpectButtonClearOfTheMonster(Engine::Testing::Simulation& sim, GameSceneParts& parts, EndScreenBehaviour& screen,
                                   bool win) {
  if (win)
    parts.manager->Success();
  else
    parts.manager->Fail();
  sim.RunSeconds(3.2);
  ASSERT_TRUE(screen.ButtonContinue->activeInHierarchy());
  const Engine::Camera& camera = *sim.scene().FindObjectOfType<Engine::Camera>();
  const Engine::Rect button = screen.ButtonContinue->GetComponent<Engine::RectTransform>()->screenRect();
  const Engine::Rect monster = MonsterOnScreen(camera, parts.player->transform());
  EXPECT_FALSE(Overlap(button, monster)) << (win ? "won" : "lost") << ": the button " << Describe(button)
                                         << ", the monster " << Describe(monster);
}

TEST_P(HudLayoutTest, TheClaimButtonLeavesThePlayersMonsterInViewAfterAWin) {
  ASSERT_TRUE(RunToFinish());
  ExpectButtonClearOfTheMonster(sim, parts, *realScreen, true);
}

TEST_P(HudLayoutTest, TheClaimButtonLeavesThePlayersMonsterInViewAfterALoss) {
  ASSERT_TRUE(RunToFinish());
  ExpectButtonClearOfTheMonster(sim, parts, *realScreen, false);
}

INSTANTIATE_TEST_SUITE_P(Screens, HudLayoutTest, ::testing::ValuesIn(kScreens),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(HudTextTest, LevelTitleAndTextWidth) {
  EXPECT_EQ(GameUIManager::LevelTitle(3, "Choose a door"), "Level 3 \u00b7 Choose a door");
  EXPECT_EQ(GameUIManager::LevelTitle(12, ""), "Level 12");
  // Wider for more and for larger text; a character of several bytes counts once.
  EXPECT_GT(GameUIManager::TextWidth("Laminoferox", 40), GameUIManager::TextWidth("Crab", 40));
  EXPECT_FLOAT_EQ(GameUIManager::TextWidth("ab", 40), 2 * GameUIManager::TextWidth("ab", 20));
  EXPECT_FLOAT_EQ(GameUIManager::TextWidth("\u00b7", 10), GameUIManager::TextWidth("a", 10));
}

class LevelChangeTest : public GameFixture {};

// A collected coin's or pickup's shadow goes with it: what is left on the road where the player ran
// is no shadow of something that is gone.
TEST_F(LevelChangeTest, ACollectedCoinOrPickupTakesItsShadow) {
  realEndScreen = true;
  Build(LoadSceneAssets(GameAssets::DefaultFolder()));
  sim.RunFrames(6);
  std::vector<CoinBehaviour*> coins = sim.scene().FindObjectsOfType<CoinBehaviour>();
  ASSERT_FALSE(coins.empty());
  for (CoinBehaviour* coin : coins) ASSERT_TRUE(coin->Shadow) << "every coin knows its shadow";
  int collected = 0;
  std::vector<Engine::Ref<CoinBehaviour>> refs(coins.begin(), coins.end());
  // A pickup's shadow, likewise: the pickup and the shadow under it go together.
  std::vector<std::pair<Engine::Ref<LimbPickup>, Engine::Ref<Engine::GameObject>>> pickups;
  for (LimbPickup* pickup : sim.scene().FindObjectsOfType<LimbPickup>())
    for (Engine::Transform* child : pickup->transform().children())
      if (child->gameObject().name() == "Shadow") pickups.emplace_back(pickup, &child->gameObject());
  ASSERT_FALSE(pickups.empty());
  ASSERT_TRUE(RunToFinish(60 * 60));
  int pickedUp = 0;
  for (const auto& [pickup, shadow] : pickups) {
    if (pickup) continue;
    ++pickedUp;
    EXPECT_FALSE(shadow && shadow->activeInHierarchy()) << "a collected pickup's shadow stays on the road";
  }
  EXPECT_GT(pickedUp, 0) << "the run collects pickups";
  for (const auto& ref : refs) {
    if (!ref) continue;
    // A coin the player went through has played its clip: its shape has shrunk away.
    const bool gone = ref->CoinMesh && ref->CoinMesh->transform().localScale().x < 0.05f;
    if (!gone) continue;
    ++collected;
    EXPECT_FALSE(ref->Shadow->activeInHierarchy()) << "a collected coin's shadow stays on the road";
  }
  EXPECT_GT(collected, 0) << "the run collects coins";
  EXPECT_GT(parts.manager->CoinsThisLevel, 0);
}

// From the claim to well into the next level, every frame shows the player on the track: the
// player stands in front of the camera and on screen, and a chunk of the live track is under it.
TEST_F(LevelChangeTest, TheNextLevelsTrackIsInViewFromTheFirstFrame) {
  realEndScreen = true;
  Build(LoadSceneAssets(GameAssets::DefaultFolder()));
  sim.RunFrames(6);
  ASSERT_TRUE(RunToFinish(60 * 60));
  parts.manager->CoinsThisLevel = 3;
  parts.manager->Success();
  sim.RunSeconds(3.2);
  ASSERT_TRUE(realScreen->ButtonContinue->activeInHierarchy());
  sim.Tap(realScreen->ButtonContinue->GetComponent<Engine::RectTransform>()->screenRect().center());
  const Engine::Camera& camera = *sim.scene().FindObjectOfType<Engine::Camera>();
  const float w = static_cast<float>(Engine::Screen::width()), h = static_cast<float>(Engine::Screen::height());
  int framesAfter = -1, checked = 0;
  ASSERT_TRUE(sim.RunUntil(
      [&] {
        if (parts.manager->state() == State::PreGame && framesAfter < 0) framesAfter = 0;
        if (framesAfter < 0) return false;
        ++checked;
        const glm::vec3 p = camera.WorldToScreenPoint(parts.player->transform().position());
        EXPECT_TRUE(p.z > 0 && p.x >= 0 && p.x <= w && p.y >= 0 && p.y <= h)
            << "frame " << framesAfter << " after the level change: the player is off screen at (" << p.x << ", " << p.y
            << ", " << p.z << ")";
        SplineChunkAssembler& track = *parts.assembler;
        EXPECT_TRUE(track.StartChunk && track.StartChunk->gameObject().activeInHierarchy())
            << "frame " << framesAfter << ": the new start chunk is live";
        return ++framesAfter > 60;
      },
      60 * 10));
  EXPECT_GT(checked, 60);
}

}  // namespace
}  // namespace GameTests
