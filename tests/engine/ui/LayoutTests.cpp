/*
 * Checks how rect transforms and canvases turn anchors, pivots, offsets and scales into
 * rectangles. Elements are laid out in canvas units, and screenRect gives the result in pixels
 * with the origin at the bottom left. Tests that resize the screen run a step before they look,
 * because the canvas takes its new size there, while several changes to an element are read back
 * at once. ExpectRect compares with a tolerance, whereas the bit-for-bit test compares exactly.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "engine/testing/Simulation.h"
#include "tests/engine/ui/UiTestScene.h"

namespace Engine::Tests {
namespace {

// Allows a thousandth of a unit per value, since the results go through float scaling and the
// expected rects are round numbers.
void ExpectRect(const Rect& actual, const Rect& expected, const std::string& label) {
  EXPECT_NEAR(actual.x, expected.x, 1e-3f) << label;
  EXPECT_NEAR(actual.y, expected.y, 1e-3f) << label;
  EXPECT_NEAR(actual.width, expected.width, 1e-3f) << label;
  EXPECT_NEAR(actual.height, expected.height, 1e-3f) << label;
}

struct LayoutCase {
  const char* label;
  glm::ivec2 screen;
  // 0 scales by the screen's width against the reference, 1 by its height.
  float match;
  // The size is the anchor span times the parent's size plus sizeDelta. The pivot lands at its own
  // fraction of the anchor span, moved by anchoredPosition. For the top bar that gives 1080 - 40 =
  // 1040 wide with the pivot at (540, 1900), so the rect starts at x 540 - 520 = 20 and y 1900 -
  // 60 = 1840.
  glm::vec2 anchorMin, anchorMax, pivot, anchoredPosition, sizeDelta;
  // In pixels. On the 2160-wide screen matched by width the scale is 2 and the canvas 1080 × 960
  // units, so a 200 × 100 element centred at (540, 480) starts at (440, 430), which is (880, 860)
  // in pixels.
  Rect expectedScreen;
};

TEST(RectTransformTest, LaysOutInsideTheCanvasTable) {
  const glm::vec2 c{0.5f, 0.5f};
  const std::vector<LayoutCase> cases = {
      {"pinned centre", {1080, 1920}, 0, c, c, c, {0, 0}, {200, 100}, {440, 910, 200, 100}},
      {"pinned bottom left", {1080, 1920}, 0, {0, 0}, {0, 0}, {0, 0}, {10, 20}, {100, 50}, {10, 20, 100, 50}},
      {"pinned top right", {1080, 1920}, 0, {1, 1}, {1, 1}, {1, 1}, {-10, -10}, {100, 100}, {970, 1810, 100, 100}},
      {"pivot right bottom", {1080, 1920}, 0, c, c, {1, 0}, {0, 0}, {100, 100}, {440, 960, 100, 100}},
      {"stretched full", {1080, 1920}, 0, {0, 0}, {1, 1}, c, {0, 0}, {0, 0}, {0, 0, 1080, 1920}},
      {"stretched with margins", {1080, 1920}, 0, {0, 0}, {1, 1}, c, {0, 0}, {-100, -200}, {50, 100, 980, 1720}},
      {"top bar", {1080, 1920}, 0, {0, 1}, {1, 1}, {0.5f, 1}, {0, -20}, {-40, 60}, {20, 1840, 1040, 60}},
      {"half-size screen", {540, 960}, 0, c, c, c, {0, 0}, {200, 100}, {220, 455, 100, 50}},
      {"half-size screen, offset scales", {540, 960}, 0, {0, 0}, {0, 0}, {0, 0}, {100, 100}, {10, 10}, {50, 50, 5, 5}},
      {"wide screen matching width", {2160, 1920}, 0, c, c, c, {0, 0}, {200, 100}, {880, 860, 400, 200}},
      {"wide screen matching height", {2160, 1920}, 1, c, c, c, {0, 0}, {200, 100}, {980, 910, 200, 100}},
      {"wide screen stretched, matching height",
       {2160, 1920},
       1,
       {0, 0},
       {1, 1},
       c,
       {0, 0},
       {0, 0},
       {0, 0, 2160, 1920}},
  };
  for (const LayoutCase& k : cases) {
    // The screen size goes in through the options, so each row has a simulation of its own.
    Testing::SimulationOptions options;
    options.screenWidth = k.screen.x;
    options.screenHeight = k.screen.y;
    Testing::Simulation sim(options);
    Canvas& canvas = MakeCanvas(sim.scene());
    canvas.matchWidthOrHeight = k.match;
    auto& rt = sim.scene().CreateGameObject("Element", &canvas.transform()).AddComponent<RectTransform>();
    rt.anchorMin = k.anchorMin;
    rt.anchorMax = k.anchorMax;
    rt.pivot = k.pivot;
    rt.anchoredPosition = k.anchoredPosition;
    rt.sizeDelta = k.sizeDelta;
    // A frame runs after the match is set, so that the canvas takes it into account.
    sim.Step();
    ExpectRect(rt.screenRect(), k.expectedScreen, k.label);
  }
}

// The scale is 2 to the power of a blend of log2(width ratio) and log2(height ratio). For 2160 ×
// 1920 at match 0.5 the logs are 1 and 0, the blend is 0.5 and the scale √2, where a linear blend
// would give 1.5. A 0 × 0 screen has no logarithm and must give 1.
TEST(CanvasTest, ScaleFactorBlendsWidthAndHeightLogarithmically) {
  struct Case {
    glm::vec2 screen;
    float match;
    float expected;
  };
  const glm::vec2 ref{1080, 1920};
  for (const Case& k : std::vector<Case>{{{1080, 1920}, 0, 1},
                                         {{540, 960}, 0.3f, 0.5f},
                                         {{2160, 1920}, 0, 2},
                                         {{2160, 1920}, 1, 1},
                                         {{2160, 1920}, 0.5f, std::sqrt(2.0f)},
                                         {{1080, 3840}, 0.25f, std::pow(2.0f, 0.25f)},
                                         {{1080, 1920}, 7, 1},
                                         {{0, 0}, 0, 1}})
    EXPECT_NEAR(Canvas::ScaleFor(k.screen, ref, k.match), k.expected, 1e-5f)
        << k.screen.x << "x" << k.screen.y << " match " << k.match;
}

TEST(RectTransformTest, ResizingTheScreenRelaysOutWithNoOtherCall) {
  Testing::Simulation sim;
  Canvas& canvas = MakeCanvas(sim.scene());
  auto& bar = sim.scene().CreateGameObject("Bar", &canvas.transform()).AddComponent<RectTransform>();
  // Stretched across the width and pinned to the top edge, with the pivot on that edge, so the bar
  // hangs down 100 units.
  bar.anchorMin = {0, 1};
  bar.anchorMax = {1, 1};
  bar.pivot = {0.5f, 1};
  bar.sizeDelta = {0, 100};
  sim.Step();
  ExpectRect(bar.screenRect(), {0, 1820, 1080, 100}, "before");
  EXPECT_FLOAT_EQ(bar.rect().width, 1080);

  Screen::Set(540, 1200, 160);  // canvas scale 0.5: the canvas is 1080 × 2400 units
  sim.Step();
  // The bar covers units 2300 to 2400 of the canvas height, which at scale 0.5 is 1150 to 1200
  // pixels.
  ExpectRect(bar.screenRect(), {0, 1150, 540, 50}, "after");
  EXPECT_FLOAT_EQ(bar.rect().width, 1080);
  EXPECT_FLOAT_EQ(canvas.canvasRect().height, 2400);
}

TEST(RectTransformTest, ChildrenFollowTheParentsRectAndScale) {
  Testing::Simulation sim;
  Canvas& canvas = MakeCanvas(sim.scene());
  auto& panel = sim.scene().CreateGameObject("Panel", &canvas.transform()).AddComponent<RectTransform>();
  panel.sizeDelta = {400, 400};
  // Halved about its pivot at (540, 960), the 400-unit panel covers 200 pixels from (440, 860).
  panel.transform().SetLocalScale({0.5f, 0.5f, 1});
  auto& child = sim.scene().CreateGameObject("Child", &panel.transform()).AddComponent<RectTransform>();
  child.FillParent();
  auto& offset = sim.scene().CreateGameObject("Offset", &panel.transform()).AddComponent<RectTransform>();
  offset.sizeDelta = {100, 100};
  offset.anchoredPosition = {100, 0};

  ExpectRect(panel.screenRect(), {440, 860, 200, 200}, "panel scaled about its pivot");
  ExpectRect(child.screenRect(), {440, 860, 200, 200}, "stretched child");
  // rect() is in the element's own units, so the parent's scale of 0.5 does not show in it.
  EXPECT_FLOAT_EQ(child.rect().width, 400);
  // The parent's scale halves the offset as well as the size: the centre is at 540 + 50 = 590 and
  // the left edge at 590 - 25 = 565.
  ExpectRect(offset.screenRect(), {565, 935, 50, 50}, "offset child");

  // With a scale of zero the width must come out as 0, not NaN.
  panel.transform().SetLocalScale({0, 0, 1});
  EXPECT_FLOAT_EQ(offset.screenRect().width, 0);
}

// rect() takes a shorter way than frame() (rectangles only): it must give the very same bits at
// every depth, through scaled panels, objects without a rect, nested canvases and odd fractions.
TEST(RectTransformTest, RectIsTheFramesRectBitForBit) {
  Testing::Simulation sim;
  // An uneven reference size keeps the scale from being a round number, so a different order of
  // float operations can show in the last bits.
  Canvas& canvas = MakeCanvas(sim.scene(), "Canvas", {1079, 1917});
  auto& panel = sim.scene().CreateGameObject("Panel", &canvas.transform()).AddComponent<RectTransform>();
  panel.anchorMin = {0.1f, 0.3f};
  panel.anchorMax = {0.7f, 0.9f};
  panel.sizeDelta = {-13.3f, 7.7f};
  panel.pivot = {0.3f, 0.6f};
  panel.transform().SetLocalScale({0.7f, 1.3f, 1});
  GameObject& group = sim.scene().CreateGameObject("Group", &panel.transform());
  auto& inner = sim.scene().CreateGameObject("Inner", &group.transform()).AddComponent<RectTransform>();
  inner.anchorMin = {0.33f, 0.0f};
  inner.anchorMax = {0.66f, 1.0f};
  inner.sizeDelta = {0.1f, -0.3f};
  inner.pivot = {0.9f, 0.1f};
  GameObject& nested = sim.scene().CreateGameObject("Nested", &inner.transform());
  nested.AddComponent<Canvas>();
  auto& nestedRect = nested.AddComponent<RectTransform>();
  nestedRect.FillParent();
  nestedRect.sizeDelta = {-1.7f, 3.1f};
  auto& leaf = sim.scene().CreateGameObject("Leaf", &nested.transform()).AddComponent<RectTransform>();
  leaf.anchorMin = {0.2f, 0.45f};
  leaf.anchorMax = {0.8f, 0.55f};
  leaf.pivot = {0.15f, 0.85f};
  auto& canvasRect = canvas.gameObject().AddComponent<RectTransform>();
  auto& loose = sim.scene().CreateGameObject("Loose").AddComponent<RectTransform>();
  loose.anchorMin = {0.25f, 0.125f};
  loose.anchorMax = {0.5f, 0.375f};
  const std::pair<const char*, RectTransform*> elements[] = {
      {"panel in the canvas", &panel},
      {"inner under an object without a rect", &inner},
      {"nested canvas", &nestedRect},
      {"leaf of the nested canvas", &leaf},
      {"the root canvas's own rect", &canvasRect},
      {"no parent: the screen", &loose},
  };
  for (glm::ivec2 screen : {glm::ivec2{1080, 1920}, glm::ivec2{777, 1333}}) {
    Screen::Set(screen.x, screen.y, 160);
    sim.Step();  // the canvas takes the new size
    for (auto [label, element] : elements) {
      SCOPED_TRACE(label);
      const Rect expected = element->frame().rect, actual = element->rect();
      // The comparison is exact, because EXPECT_FLOAT_EQ would accept values a few units in the
      // last place apart.
      EXPECT_EQ(actual.x, expected.x);
      EXPECT_EQ(actual.y, expected.y);
      EXPECT_EQ(actual.width, expected.width);
      EXPECT_EQ(actual.height, expected.height);
    }
  }
}

TEST(RectTransformTest, ObjectsWithoutARectPassTheirParentsFrameThrough) {
  Testing::Simulation sim;
  Canvas& canvas = MakeCanvas(sim.scene());
  GameObject& group = sim.scene().CreateGameObject("Group", &canvas.transform());
  auto& rt = MakeRect(sim.scene(), "Leaf", group.transform(), {10, 20, 30, 40});
  ExpectRect(rt.screenRect(), {10, 20, 30, 40}, "leaf");
  // The search for the canvas also has to pass through the group, which has no rect.
  EXPECT_EQ(rt.canvas(), &canvas);
}

TEST(RectTransformTest, SetSizeWithCurrentAnchorsKeepsTheAnchors) {
  Testing::Simulation sim;
  Canvas& canvas = MakeCanvas(sim.scene());
  auto& rt = sim.scene().CreateGameObject("E", &canvas.transform()).AddComponent<RectTransform>();
  rt.anchorMin = {0.25f, 0.5f};
  rt.anchorMax = {0.75f, 0.5f};
  // Axis 0 is horizontal. The anchors span half of 1080, which is 540, so a width of 600 needs a
  // sizeDelta.x of 60.
  rt.SetSizeWithCurrentAnchors(0, 600);
  EXPECT_FLOAT_EQ(rt.rect().width, 600);
  EXPECT_FLOAT_EQ(rt.sizeDelta.x, 60);
  EXPECT_EQ(rt.anchorMin, glm::vec2(0.25f, 0.5f));
}

TEST(RectTransformTest, NestedCanvasLaysOutLikeAnElementOfItsRoot) {
  Testing::SimulationOptions options;
  options.screenWidth = 540;
  options.screenHeight = 960;
  Testing::Simulation sim(options);
  Canvas& root = MakeCanvas(sim.scene());
  GameObject& windowObject = sim.scene().CreateGameObject("Window", &root.transform());
  auto& nested = windowObject.AddComponent<Canvas>();
  nested.referenceResolution = {100, 100};  // ignored: only the root scales
  auto& rt = windowObject.AddComponent<RectTransform>();
  rt.anchorMin = rt.anchorMax = rt.pivot = {0, 0};
  rt.sizeDelta = {200, 200};
  EXPECT_FALSE(nested.isRootCanvas());
  // This is the root's 540 / 1080; the nested canvas's own 100 × 100 would give 5.4 by width.
  EXPECT_FLOAT_EQ(nested.scaleFactor(), 0.5f);
  ExpectRect(rt.screenRect(), {0, 0, 100, 100}, "nested canvas");
}

}  // namespace
}  // namespace Engine::Tests
