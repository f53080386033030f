/*
 * Covers how long debug lines stay visible and how a surface is shaded by the directional light.
 * The lifetime cases add a line through DebugDraw and then read the DebugLines service of the same
 * simulation after each step.
 */
#include <gtest/gtest.h>

#include "engine/render/DebugDraw.h"
#include "engine/render/DirectionalLight.h"
#include "engine/testing/Simulation.h"
#include "tests/support/CaseName.h"

namespace Engine::Tests {
namespace {

struct LineCase {
  const char* name;
  double seconds;
  /// Frames (at 60 per second) after the one it was drawn in during which it still shows.
  int extraFrames;
};

void PrintTo(const LineCase& c, std::ostream* os) { *os << c.name; }

class DebugLineLifetimeTest : public ::testing::TestWithParam<LineCase> {};

TEST_P(DebugLineLifetimeTest, ShowsInItsFrameAndStaysForItsSeconds) {
  const LineCase& c = GetParam();
  Testing::Simulation sim;
  sim.Step();
  DebugDraw::Line({0, 0, 0}, {1, 0, 0}, Colors::Red, c.seconds);
  auto& lines = sim.runtime().Service<DebugLines>();
  ASSERT_EQ(lines.lines().size(), 1u) << "drawn in the frame it was added in";
  int shown = 0;
  // The bound of 200 ends the loop if a line never expires; the longest case needs about 60.
  for (int frame = 0; frame < 200 && !lines.lines().empty(); ++frame) {
    sim.Step();
    if (!lines.lines().empty()) ++shown;
  }
  EXPECT_NEAR(shown, c.extraFrames, 1) << c.name;
  EXPECT_TRUE(lines.lines().empty()) << "a line never outlives its time";
}

INSTANTIATE_TEST_SUITE_P(Lifetimes, DebugLineLifetimeTest,
                         ::testing::Values(LineCase{"one frame", 0.0, 0}, LineCase{"negative", -3.0, 0},
                                           LineCase{"half second", 0.5, 29}, LineCase{"one second", 1.0, 59}),
                         TestSupport::ByName{});

TEST(SceneLightingTest, LambertPlusAmbientByFacing) {
  SceneLighting light;
  light.direction = glm::vec3(0, -1, 0);
  light.color = glm::vec3(0.8f);
  light.ambient = glm::vec3(0.2f);
  EXPECT_EQ(light.Shade({0, 1, 0}), glm::vec3(1.0f)) << "facing the light";
  EXPECT_EQ(light.Shade({0, -1, 0}), glm::vec3(0.2f)) << "facing away: ambient only";
  // The normal has length sqrt(2), so Shade must normalise it: 0.2 + 0.8 * 0.707 is about 0.77,
  // whereas the raw dot product of 1 would give full brightness.
  EXPECT_NEAR(light.Shade({1, 1, 0}).x, 0.2f + 0.8f * std::sqrt(0.5f), 1e-5f) << "45 degrees";
}

}  // namespace
}  // namespace Engine::Tests
