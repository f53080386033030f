/*
 * Builds a small interface on a 540 by 960 screen and checks the flat draw list made from it.
 * Canvas order, group alpha, partial fill and rich text all feed into the items, while elements
 * with nothing to show must be left out. The scene is stepped once before the list is built.
 */
#include <gtest/gtest.h>

#include "engine/testing/Simulation.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiDrawList.h"
#include "tests/engine/ui/UiTestScene.h"

namespace Engine::Tests {
namespace {

TEST(UiDrawListTest, ItemsComeBackToFrontWithGroupAlphaFillAndScaledText) {
  Testing::SimulationOptions options;
  options.screenWidth = 540;
  options.screenHeight = 960;
  Testing::Simulation sim(options);
  Scene& scene = sim.scene();
  Canvas& hud = MakeCanvas(scene, "Hud");
  Canvas& back = MakeCanvas(scene, "Back");
  // This canvas is created second, so it can come first in the list only through its sorting
  // order.
  back.sortingOrder = -1;
  MakeImage(scene, "Backdrop", back.transform(), {0, 0, 1080, 1920}).sprite = "sky";

  GameObject& panel = scene.CreateGameObject("Panel", &hud.transform());
  panel.AddComponent<CanvasGroup>().alpha = 0.5f;
  Image& gauge = MakeImage(scene, "Gauge", panel.transform(), {100, 100, 400, 40});
  gauge.type = ImageType::Filled;
  gauge.SetFillAmount(0.25f);
  gauge.color = Color(0, 1, 0, 1);
  auto& label = MakeRect(scene, "Coins", panel.transform(), {100, 200, 400, 60}).gameObject().AddComponent<Text>();
  label.text = "Coins = <color=#FFFF00FF>12</color>";
  label.fontSize = 40;
  // This image and the two after it must yield no item: one is inactive, one has zero fill and one
  // has zero alpha.
  MakeImage(scene, "Hidden", panel.transform(), {0, 0, 10, 10}).gameObject().SetActive(false);
  MakeImage(scene, "Empty", panel.transform(), {0, 0, 10, 10}).type = ImageType::Filled;
  dynamic_cast<Image*>(scene.Find("Empty")->GetComponent<Graphic>())->SetFillAmount(0);
  MakeImage(scene, "Invisible", panel.transform(), {0, 0, 10, 10}).color.a = 0;
  sim.Step();

  auto items = BuildUiDrawList(scene);
  ASSERT_EQ(items.size(), 3u);
  EXPECT_EQ(items[0].sprite, "sky") << "the lower canvas first";
  EXPECT_EQ(items[0].sortingOrder, -1);
  // Canvas units are halved on this screen, so 1080 by 1920 becomes 540 by 960.
  EXPECT_EQ(items[0].rect, (Rect{0, 0, 540, 960}));

  EXPECT_EQ(items[1].kind, UiDrawItem::Kind::Image);
  EXPECT_EQ(items[1].graphic, &gauge);
  EXPECT_EQ(items[1].rect, (Rect{50, 50, 200, 20}));
  // A quarter fill keeps 50 of the 200 wide rectangle and cuts the texture range to match, while
  // `rect` stays whole.
  EXPECT_EQ(items[1].drawRect, (Rect{50, 50, 50, 20}));
  EXPECT_EQ(items[1].uv, glm::vec4(0, 0, 0.25f, 1));
  EXPECT_EQ(items[1].color, Color(0, 1, 0, 0.5f));

  EXPECT_EQ(items[2].kind, UiDrawItem::Kind::Text);
  EXPECT_FLOAT_EQ(items[2].fontSize, 20);
  ASSERT_EQ(items[2].runs.size(), 2u);
  // The group's 0.5 alpha reaches plain and tagged runs alike.
  EXPECT_EQ(items[2].runs[0], (TextRun{"Coins = ", Color(1, 1, 1, 0.5f)}));
  EXPECT_EQ(items[2].runs[1], (TextRun{"12", Color(1, 1, 0, 0.5f)}));
}

}  // namespace
}  // namespace Engine::Tests
