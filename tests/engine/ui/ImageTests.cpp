/*
 * Checks how an image clamps its fill amount and which part of its rectangle and texture a filled
 * image draws.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <vector>

#include "engine/testing/Simulation.h"
#include "tests/engine/ui/UiTestScene.h"

namespace Engine::Tests {
namespace {

TEST(ImageTest, FillAmountIsClampedToUnitRange) {
  struct Case {
    float in, expected;
  };
  const float inf = std::numeric_limits<float>::infinity();
  Testing::Simulation sim;
  Canvas& canvas = MakeCanvas(sim.scene());
  Image& image = MakeImage(sim.scene(), "Bar", canvas.transform(), {0, 0, 400, 20});
  // NaN must give 0: it fails every ordered comparison, so a plain clamp would let it through.
  for (const Case& k : std::vector<Case>{
           {-0.5f, 0}, {0, 0}, {0.3125f, 0.3125f}, {1, 1}, {1.7f, 1}, {-inf, 0}, {inf, 1}, {std::nanf(""), 0}}) {
    image.SetFillAmount(k.in);
    EXPECT_FLOAT_EQ(image.fillAmount(), k.expected) << "fill " << k.in;
  }
}

TEST(ImageTest, FilledImageDrawsOnlyItsFilledPart) {
  Testing::Simulation sim;
  Canvas& canvas = MakeCanvas(sim.scene());
  Image& image = MakeImage(sim.scene(), "Bar", canvas.transform(), {100, 50, 400, 20});
  image.SetFillAmount(0.25f);
  EXPECT_EQ(image.drawRect(), (Rect{100, 50, 400, 20})) << "a simple image ignores the fill";

  image.type = ImageType::Filled;
  // A quarter of 400 is 100, so the rect keeps x 100 and the texture runs from u 0 to 0.25.
  EXPECT_EQ(image.drawRect(), (Rect{100, 50, 100, 20}));
  EXPECT_EQ(image.drawUv(), glm::vec4(0, 0, 0.25f, 1));
  image.fillOrigin = FillOrigin::End;
  // Filling from the end keeps the right edge at 500: x is 500 - 100 = 400, and u starts at 1 -
  // 0.25 = 0.75.
  EXPECT_EQ(image.drawRect(), (Rect{400, 50, 100, 20}));
  EXPECT_EQ(image.drawUv(), glm::vec4(0.75f, 0, 1, 1));
  image.fillMethod = FillMethod::Vertical;
  image.fillOrigin = FillOrigin::Start;
  // A vertical fill takes a quarter of the height instead, 20 × 0.25 = 5.
  EXPECT_EQ(image.drawRect(), (Rect{100, 50, 400, 5}));
  image.SetFillAmount(-3);  // a negative gauge: nothing drawn
  EXPECT_FLOAT_EQ(image.drawRect().height, 0);
}

}  // namespace
}  // namespace Engine::Tests
