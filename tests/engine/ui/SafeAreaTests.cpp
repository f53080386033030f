/*
 * Runs the safe-area component inside a simulated scene and compares the anchors and screen
 * rectangle it produces. The screen size and insets are set first, then a frame is stepped, and
 * only then are the results read, because the fit happens during the frame. The last test also
 * calls the anchor calculation directly with inputs no real screen would give.
 */
#include <gtest/gtest.h>

#include "engine/testing/Simulation.h"
#include "engine/ui/SafeArea.h"
#include "tests/engine/ui/UiTestScene.h"

namespace Engine::Tests {
namespace {

void ExpectRect(const Rect& a, const Rect& e) {
  EXPECT_NEAR(a.x, e.x, 1e-2f);
  EXPECT_NEAR(a.y, e.y, 1e-2f);
  EXPECT_NEAR(a.width, e.width, 1e-2f);
  EXPECT_NEAR(a.height, e.height, 1e-2f);
}

TEST(SafeAreaTest, AnchorsFollowTheSafeAreaOnAScreenWithInsets) {
  Testing::SimulationOptions options;
  options.screenWidth = 1080;
  options.screenHeight = 2400;
  Testing::Simulation sim(options);
  Screen::SetSafeArea({0, 60, 1080, 2250});  // a 60-pixel bottom bar, a 90-pixel notch
  Canvas& canvas = MakeCanvas(sim.scene(), "Canvas", {1080, 1920});
  auto& rect = sim.scene().CreateGameObject("Safe", &canvas.transform()).AddComponent<RectTransform>();
  // A non-zero size on purpose: the check below for (0, 0) then shows that the component clears
  // it, so the anchors alone decide the rectangle.
  rect.sizeDelta = {30, 30};
  rect.gameObject().AddComponent<SafeArea>();
  sim.Step();
  // The bottom edge is 60 / 2400 = 0.025 and the top edge is (60 + 2250) / 2400 = 0.9625.
  EXPECT_NEAR(rect.anchorMin.y, 60.0f / 2400, 1e-6f);
  EXPECT_NEAR(rect.anchorMax.y, 2310.0f / 2400, 1e-6f);
  EXPECT_EQ(rect.sizeDelta, glm::vec2(0, 0));
  ExpectRect(rect.screenRect(), {0, 60, 1080, 2250});

  // A rotation: new screen, new insets; the next frame refits.
  Screen::Set(2400, 1080, 440);
  Screen::SetSafeArea({90, 0, 2250, 1080});
  sim.Step();
  ExpectRect(rect.screenRect(), {90, 0, 2250, 1080});
}

TEST(SafeAreaTest, WithoutInsetsTheWholeWindow) {
  Testing::Simulation sim;
  Canvas& canvas = MakeCanvas(sim.scene());
  auto& rect = sim.scene().CreateGameObject("Safe", &canvas.transform()).AddComponent<RectTransform>();
  rect.gameObject().AddComponent<SafeArea>();
  sim.Step();
  EXPECT_EQ(rect.anchorMin, glm::vec2(0, 0));
  EXPECT_EQ(rect.anchorMax, glm::vec2(1, 1));
  ExpectRect(rect.screenRect(), {0, 0, 1080, 1920});
}

TEST(SafeAreaTest, DegenerateInputsGiveUsableAnchorsAndAMissingRectIsReported) {
  // A zero-sized screen cannot be divided by, so the anchors fall back to the full 0 to 1 range.
  auto [min, max] = SafeArea::AnchorsFor(0, 0, {0, 0, 10, 10});
  EXPECT_EQ(min, glm::vec2(0, 0));
  EXPECT_EQ(max, glm::vec2(1, 1));
  // Horizontally -10 / 100 and 190 / 100 are clamped to 0 and 1; vertically 20 / 100 and 70 / 100
  // are kept.
  auto [cmin, cmax] = SafeArea::AnchorsFor(100, 100, {-10, 20, 200, 50});
  EXPECT_EQ(cmin, glm::vec2(0, 0.2f));
  EXPECT_EQ(cmax, glm::vec2(1, 0.7f));

  Testing::Simulation sim;
  sim.scene().CreateGameObject("NoRect").AddComponent<SafeArea>();
  sim.RunFrames(5);
  int warnings = 0;
  for (auto& line : sim.log().lines) warnings += line.text.find("no RectTransform") != std::string::npos;
  EXPECT_EQ(warnings, 1) << "said once, not every frame";
}

}  // namespace
}  // namespace Engine::Tests
