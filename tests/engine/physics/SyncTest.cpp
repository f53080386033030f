// What the sync before each step must still notice though it skips bodies nothing moved and poses
// Bullet left unchanged: game code moving a resting, sleeping or frozen body (or its parent), a
// child collider moved on a body standing still, and a trigger riding on a falling body's own object.

#include <gtest/gtest.h>

#include <functional>

#include "engine/physics/Physics.h"
#include "tests/engine/physics/PhysicsTestScene.h"

using namespace Engine;
using namespace PhysicsTest;

namespace {

class SyncTest : public ::testing::Test {
 protected:
  Testing::Simulation sim;
  Scene& scene = sim.scene();
};

void ExpectVec(glm::vec3 actual, glm::vec3 expected, float tolerance = 1e-4f) {
  EXPECT_NEAR(actual.x, expected.x, tolerance);
  EXPECT_NEAR(actual.y, expected.y, tolerance);
  EXPECT_NEAR(actual.z, expected.z, tolerance);
}

struct MoveCase {
  const char* name;
  std::function<void(Rigidbody&)> prepare;  // how the body is held before the move
  bool moveParent;                          // the move is its parent's, not its own
};
void PrintTo(const MoveCase& c, std::ostream* os) { *os << c.name; }

class MovedByCode : public SyncTest, public ::testing::WithParamInterface<MoveCase> {};

// The body must end where the code put it, in Bullet as in its transform, and not be pulled back
// to the pose the physics last wrote.
TEST_P(MovedByCode, EndsWhereTheCodePutIt) {
  const MoveCase& c = GetParam();
  MakeBox(scene, "Ground", {0, -0.5f, 0}, {40, 1, 40});
  GameObject& holder = scene.CreateGameObject("Holder");
  GameObject& block = MakeBox(scene, "Block", {0, 0.5f, 0}, {1, 1, 1});
  block.transform().SetParent(&holder.transform());
  auto& body = block.AddComponent<Rigidbody>();
  c.prepare(body);
  RunSteps(sim, 150);
  ExpectVec(body.position(), {0, 0.5f, 0}, 1e-2f);

  if (c.moveParent) holder.transform().SetPosition({6, 0, 0});
  else block.transform().SetPosition({6, 0.5f, 0});
  RunSteps(sim, 20);
  ExpectVec(body.position(), {6, 0.5f, 0}, 1e-2f);
  ExpectVec(block.transform().position(), body.position(), 1e-5f);
  RaycastHit hit;
  ASSERT_TRUE(Physics::Raycast({6, 5, 0}, {0, -1, 0}, 10.0f, &hit));
  EXPECT_EQ(&hit.collider->gameObject(), &block);
}

INSTANTIATE_TEST_SUITE_P(
    Holds, MovedByCode,
    ::testing::Values(MoveCase{"Resting", [](Rigidbody&) {}, false},
                      MoveCase{"Sleeping", [](Rigidbody& b) { b.Sleep(); }, false},
                      MoveCase{"SleepingUnderAMovedParent", [](Rigidbody& b) { b.Sleep(); }, true},
                      MoveCase{"FrozenAndAwake",
                               [](Rigidbody& b) {
                                 b.SetConstraints(RigidbodyConstraints::FreezeAll);
                                 b.SetUseGravity(false);
                               },
                               false},
                      MoveCase{"FrozenUnderAMovedParent",
                               [](Rigidbody& b) { b.SetConstraints(RigidbodyConstraints::FreezeAll); }, true}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(SyncTest, ChildColliderMovedOnAStillBodyMovesItsShape) {
  GameObject& root = scene.CreateGameObject("Body");
  auto& body = root.AddComponent<Rigidbody>();
  body.SetUseGravity(false);
  GameObject& left = MakeBox(scene, "Left", {-1, 0, 0}, {1, 1, 1});
  GameObject& right = MakeBox(scene, "Right", {1, 0, 0}, {1, 1, 1});
  left.transform().SetParent(&root.transform());
  right.transform().SetParent(&root.transform());
  RunSteps(sim, 150);  // nothing moves the body itself from here on

  right.transform().SetLocalPosition({1, 0, 4});
  RunSteps(sim, 1);
  RaycastHit hit;
  ASSERT_TRUE(Physics::Raycast({1, 5, 4}, {0, -1, 0}, 10.0f, &hit));
  EXPECT_EQ(&hit.collider->gameObject(), &right);
  EXPECT_FALSE(Physics::Raycast({1, 5, 0}, {0, -1, 0}, 10.0f, nullptr));
}

// The physics moves the ball; its trigger on the same object must ride along into the zone, as its
// solid shape does: the zone sees both enter.
TEST_F(SyncTest, TriggerOnAFallingBodysOwnObjectFollowsIt) {
  MakeBox(scene, "Ground", {0, -0.5f, 0}, {20, 1, 20});
  GameObject& zone = MakeBox(scene, "Zone", {0, 1, 0}, {4, 2, 4}, true);
  auto& zoneLog = zone.AddComponent<ContactRecorder>();
  GameObject& ball = MakeBall(scene, "Ball", {0, 6, 0}, 0.5f);
  auto& sensor = ball.AddComponent<SphereCollider>();
  sensor.SetRadius(0.25f);
  sensor.SetIsTrigger(true);

  RunSteps(sim, 150);  // fallen and resting inside the zone
  EXPECT_LT(ball.transform().position().y, 0.6f);
  EXPECT_EQ(Count(zoneLog.events, "TriggerEnter Ball"), 2);
  EXPECT_EQ(Count(zoneLog.events, "TriggerExit Ball"), 0);
  auto found = Physics::OverlapSphere(ball.transform().position(), 0.1f, Physics::AllLayers, true);
  EXPECT_NE(std::find(found.begin(), found.end(), &sensor), found.end());
}

struct KindCase {
  const char* name;
  bool standingIsTrigger;
  bool movingIsKinematic;  // a kinematic body, else a dynamic one pushed along without gravity
  int expectedEnters;
};
void PrintTo(const KindCase& c, std::ostream* os) { *os << c.name; }

class BodyThrough : public SyncTest, public ::testing::WithParamInterface<KindCase> {};

// Which kinds meet: a body's solid shape meets a standing trigger whatever the body; a standing
// solid only meets a dynamic body.
TEST_P(BodyThrough, MeetsWhatItsKindMeets) {
  const KindCase& c = GetParam();
  GameObject& post = MakeBox(scene, "Post", {5, 0, 0}, {1, 1, 1}, c.standingIsTrigger);
  auto& postLog = post.AddComponent<ContactRecorder>();
  GameObject& mover = MakeBox(scene, "Mover", {0, 0, 0}, {1, 1, 1});
  auto& body = mover.AddComponent<Rigidbody>();
  body.SetUseGravity(false);
  body.SetIsKinematic(c.movingIsKinematic);
  if (!c.movingIsKinematic) body.SetVelocity({5, 0, 0});
  for (int i = 0; i < 100; ++i) {  // 2 s at 5 m/s: through the post or stopped against it
    if (c.movingIsKinematic) body.MovePosition(mover.transform().position() + glm::vec3(0.1f, 0, 0));
    RunSteps(sim, 1);
  }
  const std::string enter = c.standingIsTrigger ? "TriggerEnter Mover" : "CollisionEnter Mover";
  EXPECT_EQ(Count(postLog.events, enter), c.expectedEnters);
}

INSTANTIATE_TEST_SUITE_P(Kinds, BodyThrough,
                         ::testing::Values(KindCase{"KinematicThroughTrigger", true, true, 1},
                                           KindCase{"KinematicThroughSolid", false, true, 0},
                                           KindCase{"DynamicThroughTrigger", true, false, 1},
                                           KindCase{"DynamicAgainstSolid", false, false, 1}),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
