/*
 * Steps a simulation and reads back the points a trail has recorded. One test follows an object in
 * the world through moving, resting and not emitting, and its stages build on one another, so
 * their order matters. The other places the trail on a canvas element and checks its pixel
 * position.
 */
#include <gtest/gtest.h>

#include "engine/testing/Simulation.h"
#include "engine/ui/TrailRenderer.h"
#include "tests/engine/ui/UiTestScene.h"

namespace Engine::Tests {
namespace {

// Moves its object along x by one unit per frame.
struct Mover : Component {
  void Update() override { transform().Translate({1, 0, 0}); }
};

TEST(TrailRendererTest, PointsExpireAfterTheirLifetimeAndClearEmpties) {
  Testing::Simulation sim;
  GameObject& hand = sim.scene().CreateGameObject("Hand");
  auto& mover = hand.AddComponent<Mover>();
  auto& trail = hand.AddComponent<TrailRenderer>();
  trail.time = 0.5f;
  sim.RunSeconds(1.0);
  ASSERT_FALSE(trail.points().empty());
  double now = sim.runtime().clock().time();
  for (const TrailPoint& p : trail.points()) EXPECT_LT(now - p.time, 0.5) << "no point outlives the trail";
  // Half a second gives 30 points at 60 frames per second; the margin of 1 allows for a point
  // right at the age limit.
  EXPECT_NEAR(trail.points().size(), 30, 1) << "one point per frame for half a second";
  EXPECT_FLOAT_EQ(trail.points().back().position.x, hand.transform().position().x);

  mover.SetEnabled(false);
  // Longer than the 0.5-second lifetime, so the points left from the movement have expired before
  // the count.
  sim.RunSeconds(0.6);
  EXPECT_EQ(trail.points().size(), 1u) << "a still object keeps one point, not one per frame";
  trail.emitting = false;
  sim.RunSeconds(0.6);
  EXPECT_TRUE(trail.points().empty()) << "not emitting: the rest expires";

  trail.emitting = true;
  mover.SetEnabled(true);
  // Ten frames are far shorter than the lifetime, so nothing expires and the count equals the
  // frames.
  sim.RunFrames(10);
  EXPECT_EQ(trail.points().size(), 10u);
  trail.Clear();
  EXPECT_TRUE(trail.points().empty());
  trail.SetVisible(false);
  EXPECT_FALSE(trail.visible());
}

TEST(TrailRendererTest, OnAUiElementPointsAreScreenPixels) {
  Testing::SimulationOptions options;
  options.screenWidth = 540;
  options.screenHeight = 960;
  Testing::Simulation sim(options);
  Canvas& canvas = MakeCanvas(sim.scene());
  auto& hand = sim.scene().CreateGameObject("Hand", &canvas.transform()).AddComponent<RectTransform>();
  // 200 canvas units at scale 0.5 are 100 pixels, hence x = 270 + 100 = 370.
  hand.anchoredPosition = {200, 0};
  auto& trail = hand.gameObject().AddComponent<TrailRenderer>();
  sim.Step();
  EXPECT_TRUE(trail.screenSpace());
  ASSERT_EQ(trail.points().size(), 1u);
  EXPECT_EQ(trail.points()[0].position, glm::vec3(370, 480, 0)) << "centre (270, 480) + 200 units × 0.5";
}

}  // namespace
}  // namespace Engine::Tests
