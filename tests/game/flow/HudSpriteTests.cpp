/*
 * Builds the shipped game scene and compares what the HUD's components ask for with what the UI
 * draw list holds for them. The first test uses the real picture folder and expects each drawn
 * icon to resolve to its file. The second swaps in an empty folder and expects a log message, an
 * icon drawn without a file, and a coin counter that still updates.
 */
#include <gtest/gtest.h>

#include <string>

#include "engine/files/TempFolder.h"
#include "engine/testing/Simulation.h"
#include "engine/ui/Image.h"
#include "engine/ui/UiDrawList.h"
#include "game/scene/GameScene.h"
#include "game/scene/SceneAssets.h"

namespace GameTests {
namespace {

// Matches by the graphic's address and returns null when the graphic has no entry in the list. The
// result points into `items`, so the vector must outlive it and stay unchanged.
const Engine::UiDrawItem* ItemOf(const std::vector<Engine::UiDrawItem>& items, const Engine::Graphic* graphic) {
  for (const auto& item : items)
    if (item.graphic == graphic) return &item;
  return nullptr;
}

TEST(HudSpriteTest, GoalIconsShowTheirFamilysPictureAndTheCountersHaveCoins) {
  Engine::Testing::Simulation sim;
  GameSceneParts parts = BuildGameScene(sim.scene(), LoadSceneAssets(GameAssets::DefaultFolder()));
  sim.RunFrames(10);
  const auto items = Engine::BuildUiDrawList(sim.scene());
  int lit = 0;
  for (const GameUIManager::LimbGoal& goal : parts.hud->LimbGoals) {
    const std::string family(LimbTypeName(goal.LimbType));
    EXPECT_EQ(goal.Image->sprite.substr(0, 7), "family_") << family;
    // An icon that is switched off is checked by its sprite name alone; just the enabled one must
    // have a draw item and count as lit.
    if (!goal.Image->enabled()) continue;
    ++lit;
    const Engine::UiDrawItem* item = ItemOf(items, goal.Image.Get());
    ASSERT_NE(item, nullptr) << family;
    EXPECT_NE(item->spriteFile.find(goal.Image->sprite + ".png"), std::string::npos) << "the shipped picture";
  }
  EXPECT_EQ(lit, 1) << "one good family a level";
  for (const char* name : {"CoinsIcon", "TotalCoinsIcon"}) {
    Engine::GameObject* icon = sim.scene().Find(name);
    ASSERT_NE(icon, nullptr) << name;
    const Engine::UiDrawItem* item = ItemOf(items, icon->GetComponent<Engine::Image>());
    ASSERT_NE(item, nullptr) << name;
    EXPECT_NE(item->spriteFile.find("coin.png"), std::string::npos) << name;
  }
  parts.manager->CoinsThisLevel = 7;
  sim.Step();
  EXPECT_EQ(parts.hud->currentCoins->text, "Coins = 7") << "the texts stay as they were";
}

TEST(HudSpriteTest, MissingPicturesAreReportedAndTheHudStillWorks) {
  Engine::Testing::Simulation sim;
  Engine::TempFolder empty("no-ui");
  GameAssets assets = LoadSceneAssets(GameAssets::DefaultFolder());
  // Must be replaced before the scene is built, since the builder receives the folder through
  // `assets`.
  assets.uiFolder = empty.Path();
  GameSceneParts parts = BuildGameScene(sim.scene(), assets);
  sim.RunFrames(10);
  EXPECT_TRUE(sim.log().Contains("HUD pictures not loaded")) << "the designer is told";
  EXPECT_TRUE(sim.log().Contains("sprites.json"));
  const auto items = Engine::BuildUiDrawList(sim.scene());
  const Engine::UiDrawItem* coin = ItemOf(items, sim.scene().Find("TotalCoinsIcon")->GetComponent<Engine::Image>());
  ASSERT_NE(coin, nullptr);
  EXPECT_TRUE(coin->spriteFile.empty()) << "drawn as a plain square";
  parts.manager->AddCoinToTotal(2);
  sim.Step();
  // Compared with the manager's own total instead of a literal 2, so the check holds whatever
  // balance the game began with.
  EXPECT_EQ(parts.hud->TotalCoins->text, std::to_string(parts.manager->TotalCoins));
}

}  // namespace
}  // namespace GameTests
