// Bodies that cost no steps while there is nothing to simulate: a body frozen on every axis enters
// the world asleep and still stops what runs into it, wakes when freed; a body that falls below the
// world's fall limit comes to rest where it is.

#include <gtest/gtest.h>

#include <utility>

#include "tests/engine/physics/PhysicsTestScene.h"

using namespace Engine;
using namespace PhysicsTest;

namespace {

class RestTest : public ::testing::Test {
 protected:
  Testing::Simulation sim;
  Scene& scene = sim.scene();

  Rigidbody& Frozen(const char* name, glm::vec3 position) {
    auto& body = MakeBox(scene, name, position, {1, 1, 1}).AddComponent<Rigidbody>();
    body.SetConstraints(RigidbodyConstraints::FreezeAll);
    return body;
  }
};

TEST_F(RestTest, AFrozenBodyEntersAsleepStopsWhatHitsItAndFallsOnceFreed) {
  MakeBox(scene, "Ground", {0, -0.5f, 0}, {40, 1, 40});
  Rigidbody& wall = Frozen("Wall", {0, 3, 0});  // held in the air, above the ground
  RunSteps(sim, 1);
  EXPECT_TRUE(wall.IsSleeping());

  // A ball dropped on it lands on it: asleep, the frozen body is still in the way.
  GameObject& ball = scene.CreateGameObject("Ball");
  ball.transform().SetPosition({0, 6, 0});
  ball.AddComponent<SphereCollider>().SetRadius(0.5f);
  auto& ballBody = ball.AddComponent<Rigidbody>();
  RunSteps(sim, 120);
  EXPECT_NEAR(ballBody.position().y, 4.0f, 0.05f);
  EXPECT_NEAR(wall.position().y, 3.0f, 1e-4f);

  wall.SetConstraints(RigidbodyConstraints::None);
  EXPECT_FALSE(wall.IsSleeping());
  RunSteps(sim, 150);
  EXPECT_NEAR(wall.position().y, 0.5f, 0.05f);  // fell to the ground
}

TEST_F(RestTest, ABodyPartlyFrozenStaysAwake) {
  auto& body = MakeBox(scene, "Slider", {0, 3, 0}, {1, 1, 1}).AddComponent<Rigidbody>();
  body.SetConstraints(RigidbodyConstraints::FreezePositionX | RigidbodyConstraints::FreezePositionZ |
                      RigidbodyConstraints::FreezeRotation);
  RunSteps(sim, 25);
  EXPECT_FALSE(body.IsSleeping());
  EXPECT_LT(body.position().y, 2.9f);  // free on y: it falls
}

TEST_F(RestTest, ABodyBelowTheFallLimitComesToRestWhereItIs) {
  PhysicsWorld& world = PhysicsWorld::Of(sim.runtime());
  EXPECT_FLOAT_EQ(world.fallLimit(), -50.0f);
  world.SetFallLimit(-5.0f);
  auto& falling = MakeBox(scene, "Falling", {0, 0, 0}, {1, 1, 1}).AddComponent<Rigidbody>();
  auto& high = MakeBox(scene, "High", {10, 100, 0}, {1, 1, 1}).AddComponent<Rigidbody>();
  RunSteps(sim, 100);  // 2 s: about 20 m down, well past the limit
  EXPECT_TRUE(falling.IsSleeping());
  const float restedAt = falling.position().y;
  EXPECT_LT(restedAt, -5.0f);
  EXPECT_GT(restedAt, -6.0f);  // stopped within a step of the limit
  EXPECT_EQ(falling.velocity(), glm::vec3(0.0f));
  RunSteps(sim, 50);
  EXPECT_EQ(falling.position().y, restedAt);
  EXPECT_FALSE(high.IsSleeping());  // still falling towards the limit
  EXPECT_LT(high.position().y, 90.0f);
}

TEST_F(RestTest, ABodyAtRestFallsAsleepAfterASecondAndWakesWhenPushed) {
  MakeBox(scene, "Ground", {0, -0.5f, 0}, {40, 1, 40});
  auto& box = MakeBox(scene, "Box", {0, 0.5f, 0}, {1, 1, 1}).AddComponent<Rigidbody>();
  int asleepAt = -1;
  for (int step = 1; step <= 150 && asleepAt < 0; ++step) {
    RunSteps(sim, 1);
    if (box.IsSleeping()) asleepAt = step;
  }
  // Resting from the start: asleep after one second of 50 steps (give or take the first steps).
  EXPECT_GE(asleepAt, 45);
  EXPECT_LE(asleepAt, 60);
  box.AddForce({0, 0, 5}, ForceMode::VelocityChange);
  EXPECT_FALSE(box.IsSleeping());
  RunSteps(sim, 10);
  EXPECT_GT(box.position().z, 0.3f);
}

TEST(PhysicsWorldSettings, SolverIterationsDefaultToSixAndStayInRange) {
  Testing::Simulation sim;
  PhysicsWorld& world = PhysicsWorld::Of(sim.runtime());
  EXPECT_EQ(world.solverIterations(), 6);
  for (const auto& [asked, kept] : {std::pair{0, 1}, std::pair{-3, 1}, std::pair{10, 10}, std::pair{1000, 255}}) {
    world.SetSolverIterations(asked);
    EXPECT_EQ(world.solverIterations(), kept) << asked;
  }
}

}  // namespace
