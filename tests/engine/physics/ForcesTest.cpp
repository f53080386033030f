// Forces, explosion fall-off, constraints and sleeping, on real Bullet.

#include <gtest/gtest.h>

#include "engine/physics/Physics.h"
#include "tests/engine/physics/PhysicsTestScene.h"

using namespace Engine;
using namespace PhysicsTest;

namespace {

// Checks how pushes, bursts, constraints, sleep, kinematic motion and gravity change a body's
// motion, by comparing what a step leaves behind with values worked out by hand. Each test gets
// its own simulation and scene from the fixture, adds bodies through the scene builders, applies a
// force and reads back velocity or position. RunSteps counts fixed steps of 0.02 s, so 50 steps
// are one second and a speed can be read directly as a distance.
class ForcesTest : public ::testing::Test {
 protected:
  // Must stay above the scene reference: members are initialised in declaration order, and the
  // reference is taken from this object.
  Testing::Simulation sim;
  Scene& scene = sim.scene();

  // Gravity is off so that the velocity read later comes from the test's own push alone.
  Rigidbody& FloatingBall(glm::vec3 position, float mass) {
    GameObject& go = MakeBall(scene, "Ball", position, 0.5f, mass);
    auto& body = *go.GetComponent<Rigidbody>();
    body.SetUseGravity(false);
    return body;
  }
};

void ExpectVec(glm::vec3 actual, glm::vec3 expected, float tolerance = 1e-4f) {
  EXPECT_NEAR(actual.x, expected.x, tolerance);
  EXPECT_NEAR(actual.y, expected.y, tolerance);
  EXPECT_NEAR(actual.z, expected.z, tolerance);
}

TEST_F(ForcesTest, ForceModesScaleWithMassOrIgnoreIt) {
  const float dt = 0.02f;
  for (float mass : {0.1f, 1.0f, 50.0f}) {
    SCOPED_TRACE(mass);
    struct Mode {
      ForceMode mode;
      float speed;  // after one step, for a push of 3 along x
    };
    // For mass 50 the four speeds are 3, 3 / 50 = 0.06, 3 * 0.02 = 0.06 and 0.06 / 50 = 0.0012.
    // The two middle ones agree only at this mass; at 0.1 they are 30 and 0.06, which tells the
    // modes apart.
    for (Mode m : {Mode{ForceMode::VelocityChange, 3.0f}, Mode{ForceMode::Impulse, 3.0f / mass},
                   Mode{ForceMode::Acceleration, 3.0f * dt}, Mode{ForceMode::Force, 3.0f * dt / mass}}) {
      Rigidbody& body = FloatingBall({0, 0, 0}, mass);
      RunSteps(sim, 1);  // in the world
      body.AddForce({3, 0, 0}, m.mode);
      RunSteps(sim, 1);
      // The tolerance is a fraction of the expected speed, since the speeds range from 0.0012 to
      // 30 and a fixed one would be too loose or too tight.
      EXPECT_NEAR(body.velocity().x, m.speed, m.speed * 1e-4f) << static_cast<int>(m.mode);
      // The next case puts its ball on the same spot, so this one has to be gone first or the two
      // would overlap and push each other.
      Destroy(&body.gameObject());
      sim.Step();
    }
  }
}

TEST_F(ForcesTest, VelocityChangeGivesLightAndHeavyBodiesTheSameSpeed) {
  Rigidbody& light = FloatingBall({0, 0, 0}, 0.2f);
  Rigidbody& heavy = FloatingBall({0, 0, 5}, 200.0f);
  light.AddForce({0, 0, 4}, ForceMode::VelocityChange);
  heavy.AddForce({0, 0, 4}, ForceMode::VelocityChange);
  RunSteps(sim, 50);  // one second
  EXPECT_NEAR(light.velocity().z, 4.0f, 1e-4f);
  EXPECT_NEAR(heavy.velocity().z, 4.0f, 1e-4f);
  EXPECT_NEAR(light.transform().position().z, 4.0f, 1e-3f);
  // Started at z = 5 and travelled 4, so the balls stay 5 apart and never touch.
  EXPECT_NEAR(heavy.transform().position().z, 9.0f, 1e-3f);
}

struct ExplosionCase {
  // Also becomes the suffix of the test's name, so it has to be unique in the table and free of
  // spaces and punctuation.
  const char* name;
  glm::vec3 body;
  float upwardsModifier;
  glm::vec3 velocity;  // force 10, radius 10, centre at the origin, velocity change
};
// GoogleTest finds this by argument-dependent lookup, so it must stay in the namespace of the
// struct.
void PrintTo(const ExplosionCase& c, std::ostream* os) { *os << c.name; }

class ExplosionTest : public ForcesTest, public ::testing::WithParamInterface<ExplosionCase> {};

TEST_P(ExplosionTest, StrengthFallsLinearlyAndTheModifierLifts) {
  const ExplosionCase& c = GetParam();
  for (float mass : {0.5f, 30.0f}) {
    Rigidbody& body = FloatingBall(c.body, mass);
    RunSteps(sim, 1);
    body.AddExplosionForce(10.0f, glm::vec3(0.0f), 10.0f, c.upwardsModifier, ForceMode::VelocityChange);
    // Read without a step in between: a velocity change shows on the body at once.
    ExpectVec(body.velocity(), c.velocity, 1e-4f);
    Destroy(&body.gameObject());
    sim.Step();
  }
}

// Half strength, 10 * (1 - 5 / 10) = 5, split evenly over x and y because the body lies 5 across
// from and 5 above the lowered centre.
const float kDiag = 5.0f / std::sqrt(2.0f);
// Strength is 10 * (1 - distance / 10): at 9 it leaves 1, at 10 nothing. A body exactly at the
// centre has no direction away from it, so it is sent up. The case beyond the radius has a
// modifier as well, to show that the lift does not bring a body into range.
INSTANTIATE_TEST_SUITE_P(
    Table, ExplosionTest,
    ::testing::Values(ExplosionCase{"AtCentreGoesUp", {0, 0, 0}, 0.0f, {0, 10, 0}},
                      ExplosionCase{"HalfRadius", {5, 0, 0}, 0.0f, {5, 0, 0}},
                      ExplosionCase{"NinetyPercent", {0, 0, -9}, 0.0f, {0, 0, -1}},
                      ExplosionCase{"AtRadius", {10, 0, 0}, 0.0f, {0, 0, 0}},
                      ExplosionCase{"BeyondRadius", {12, 0, 0}, 3.0f, {0, 0, 0}},
                      // The centre is lowered by 5 for the direction only: strength still from x = 5.
                      ExplosionCase{"UpwardModifier", {5, 0, 0}, 5.0f, {kDiag, kDiag, 0}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(ForcesTest, FrozenBlocksStayPutUntilTheConstraintsAreCleared) {
  MakeBox(scene, "Ground", {0, -0.5f, 0}, {20, 1, 20});
  GameObject& block = MakeBox(scene, "Block", {0, 3, 0}, {1, 1, 1});
  auto& body = block.AddComponent<Rigidbody>();
  body.SetConstraints(RigidbodyConstraints::FreezeAll);
  GameObject& ball = MakeBall(scene, "Ball", {-4, 3, 0});
  ball.GetComponent<Rigidbody>()->SetUseGravity(false);
  ball.GetComponent<Rigidbody>()->SetVelocity({8, 0, 0});  // strikes the block

  RunSteps(sim, 150);
  ExpectVec(block.transform().position(), {0, 3, 0}, 1e-5f);
  // A quaternion and its negative are the same rotation, hence the absolute value.
  EXPECT_NEAR(glm::abs(glm::dot(block.transform().rotation(), glm::quat(1, 0, 0, 0))), 1.0f, 1e-6f);
  // Touching the block puts the ball's centre at -0.5 - 0.5 = -1; the rest is slack for contact
  // penetration.
  EXPECT_LT(ball.transform().position().x, -0.9f);  // bounced off or stopped, not through

  body.SetConstraints(RigidbodyConstraints::None);
  // The burst sits 1 behind the block on z with radius 4, so it pushes towards +z at 5 * (1 - 1 /
  // 4) = 3.75.
  body.AddExplosionForce(5.0f, {0, 3, -1}, 4.0f, 0.0f, ForceMode::VelocityChange);  // woken first
  RunSteps(sim, 150);
  EXPECT_NEAR(block.transform().position().y, 0.5f, 0.05f);  // fell to the ground
  EXPECT_GT(block.transform().position().z, 0.5f);           // and flew away from the burst
}

TEST_F(ForcesTest, SingleAxisConstraintsHoldOnlyTheirAxes) {
  Rigidbody& body = FloatingBall({0, 0, 0}, 1.0f);
  body.SetUseGravity(true);
  body.SetConstraints(RigidbodyConstraints::FreezePositionY | RigidbodyConstraints::FreezeRotation);
  body.SetVelocity({1, 5, 2});
  body.AddForceAtPosition({0, 0, 3}, {0, 1, 0}, ForceMode::VelocityChange);  // would tip it
  RunSteps(sim, 50);
  glm::vec3 p = body.transform().position();
  EXPECT_NEAR(p.y, 0.0f, 1e-5f);  // neither the set velocity nor gravity moved it up or down
  EXPECT_NEAR(p.x, 1.0f, 1e-3f);
  // The push adds its 3 to the 2 already set on z, and one second at 5 covers 5.
  EXPECT_NEAR(p.z, 5.0f, 1e-3f);
  ExpectVec(body.angularVelocity(), {0, 0, 0}, 1e-6f);
}

TEST_F(ForcesTest, PushAtAPointAboveTheCentreTurnsTheBody) {
  Rigidbody& body = FloatingBall({0, 0, 0}, 2.0f);
  body.AddForceAtPosition({0, 0, -10}, {0, 1, 0}, ForceMode::VelocityChange);
  EXPECT_NEAR(body.velocity().z, -10.0f, 1e-4f);
  // r × Δp = (0,1,0) × (0,0,-20) = (-20, 0, 0): a turn about -x.
  EXPECT_LT(body.angularVelocity().x, -1.0f);
  // The push and the lever arm both lie in the yz plane, so the turn has no part about y.
  EXPECT_NEAR(body.angularVelocity().y, 0.0f, 1e-5f);
}

TEST_F(ForcesTest, SleepingBodyWakesForAnImpulse) {
  MakeBox(scene, "Ground", {0, -0.5f, 0}, {10, 1, 10});
  GameObject& ball = MakeBall(scene, "Ball", {0, 0.5f, 0});
  auto& body = *ball.GetComponent<Rigidbody>();
  // Five seconds, well over the time a resting ball needs to fall asleep.
  RunSteps(sim, 250);
  ASSERT_TRUE(body.IsSleeping());
  body.AddForce({0, 6, 0}, ForceMode::VelocityChange);
  EXPECT_FALSE(body.IsSleeping());
  RunSteps(sim, 10);
  // After 0.2 s the ball has risen about 6 * 0.2 - 0.2 = 1 from its start at 0.5.
  EXPECT_GT(ball.transform().position().y, 1.4f);
}

TEST_F(ForcesTest, KinematicBodyFollowsItsTransformPushesAndIgnoresForces) {
  GameObject& paddle = MakeBox(scene, "Paddle", {-3, 0, 0}, {1, 2, 2});
  auto& paddleBody = paddle.AddComponent<Rigidbody>();
  paddleBody.SetIsKinematic(true);
  Rigidbody& ball = FloatingBall({0, 0, 0}, 1.0f);
  paddleBody.AddForce({0, 100, 0}, ForceMode::VelocityChange);
  for (int i = 0; i < 50; ++i) {
    // The target is built on the position the last step reached, so each pass needs its step
    // before the next: 50 moves of 0.1 take the paddle from -3 to 2.
    paddleBody.MovePosition(paddle.transform().position() + glm::vec3(0.1f, 0, 0));  // 5 m/s
    RunSteps(sim, 1);
  }
  EXPECT_NEAR(paddle.transform().position().x, 2.0f, 1e-4f);
  EXPECT_NEAR(paddle.transform().position().y, 0.0f, 1e-6f);
  // In contact the ball's centre is 0.5 + 0.5 = 1 ahead of the paddle's, at 3, less some slack.
  EXPECT_GT(ball.transform().position().x, 2.9f);  // pushed ahead of the paddle
  EXPECT_GT(ball.velocity().x, 4.0f);
}

TEST_F(ForcesTest, GravityIsSettable) {
  EXPECT_EQ(Physics::gravity(), glm::vec3(0, -9.81f, 0));
  Physics::SetGravity({0, 0, 2});
  GameObject& ball = MakeBall(scene, "Ball", {0, 0, 0});
  RunSteps(sim, 50);
  EXPECT_NEAR(ball.GetComponent<Rigidbody>()->velocity().z, 2.0f, 1e-3f);
  // Nothing is left of the default pull: the new vector replaces the old one and is not added to
  // it.
  EXPECT_NEAR(ball.transform().position().y, 0.0f, 1e-6f);
}

}  // namespace
