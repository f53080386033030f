// What the sync before each step must still notice though it skips bodies nothing moved and poses
// Bullet left unchanged: game code moving a resting, sleeping or frozen body (or its parent), a
// child collider moved on a body standing still, a trigger riding on a falling body's own object,
// a collider changed after standing still, and triggers carried by a kinematic body's move.

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <vector>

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

  if (c.moveParent)
    holder.transform().SetPosition({6, 0, 0});
  else
    block.transform().SetPosition({6, 0.5f, 0});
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

// A collider that stood still long enough to leave the sync's sight must still be seen when code
// changes it, also after colliders registered before it have left (the list it sits in is closed
// up) and with others registered after it.
struct StillCase {
  const char* name;
  bool earlierLeave;
  std::function<void(GameObject& box)> change;
  glm::vec3 hitAt, missAt;  // a ray straight down through each point hits the box / misses it
};
void PrintTo(const StillCase& c, std::ostream* os) { *os << c.name; }

class ChangedAfterStandingStill : public SyncTest, public ::testing::WithParamInterface<StillCase> {};

TEST_P(ChangedAfterStandingStill, IsFoundWhereItNowIs) {
  const StillCase& c = GetParam();
  std::vector<GameObject*> earlier;
  for (int i = 0; i < 4; ++i) earlier.push_back(&MakeBox(scene, "Earlier", {-10.0f - 3.0f * i, 0, 0}, {1, 1, 1}));
  GameObject& holder = scene.CreateGameObject("Holder");
  GameObject& box = MakeBox(scene, "Box", {0, 0, 0}, {1, 1, 1});
  box.transform().SetParent(&holder.transform());
  MakeBox(scene, "Later", {0, 0, -10}, {1, 1, 1});
  RunSteps(sim, 5);
  if (c.earlierLeave) {
    for (GameObject* go : earlier) go->SetActive(false);
    RunSteps(sim, 5);
  }
  c.change(box);
  RunSteps(sim, 1);
  RaycastHit hit;
  ASSERT_TRUE(Physics::Raycast(c.hitAt + glm::vec3(0, 5, 0), {0, -1, 0}, 10.0f, &hit));
  EXPECT_EQ(&hit.collider->gameObject(), &box);
  EXPECT_FALSE(Physics::Raycast(c.missAt + glm::vec3(0, 5, 0), {0, -1, 0}, 10.0f, nullptr));
}

const auto kMove = [](GameObject& box) { box.transform().SetPosition({6, 0, 0}); };
const auto kMoveHolder = [](GameObject& box) { box.transform().parent()->SetPosition({0, 0, 6}); };
const auto kResize = [](GameObject& box) { box.GetComponent<BoxCollider>()->SetSize({5, 1, 1}); };

INSTANTIATE_TEST_SUITE_P(Changes, ChangedAfterStandingStill,
                         ::testing::Values(StillCase{"Moved", false, kMove, {6, 0, 0}, {0, 0, 0}},
                                           StillCase{"MovedAfterEarlierLeft", true, kMove, {6, 0, 0}, {0, 0, 0}},
                                           StillCase{"ParentMoved", false, kMoveHolder, {0, 0, 6}, {0, 0, 0}},
                                           StillCase{
                                               "ParentMovedAfterEarlierLeft", true, kMoveHolder, {0, 0, 6}, {0, 0, 0}},
                                           StillCase{"Resized", false, kResize, {2, 0, 0}, {3, 0, 0}},
                                           StillCase{"ResizedAfterEarlierLeft", true, kResize, {2, 0, 0}, {3, 0, 0}}),
                         [](const auto& info) { return std::string(info.param.name); });

// A trigger added to a body already falling rides on it too, and a body that leaves mid-fall
// takes its triggers with it without disturbing the others.
TEST_F(SyncTest, TriggerAddedToAFallingBodyFollowsItAndALeavingBodyTakesItsTriggers) {
  MakeBox(scene, "Ground", {0, -0.5f, 0}, {20, 1, 20});
  GameObject& zone = MakeBox(scene, "Zone", {0, 1, 0}, {4, 2, 4}, true);
  auto& zoneLog = zone.AddComponent<ContactRecorder>();
  GameObject& gone = MakeBall(scene, "Gone", {1, 6, 0}, 0.5f);
  gone.AddComponent<SphereCollider>().SetIsTrigger(true);
  GameObject& ball = MakeBall(scene, "Ball", {0, 6, 0}, 0.5f);
  RunSteps(sim, 10);  // falling, well above the zone
  auto& sensor = ball.AddComponent<SphereCollider>();
  sensor.SetRadius(0.25f);
  sensor.SetIsTrigger(true);
  auto sensorAtBall = [&] {
    auto found = Physics::OverlapSphere(ball.transform().position(), 0.1f, Physics::AllLayers, true);
    return std::find(found.begin(), found.end(), &sensor) != found.end();
  };
  RunSteps(sim, 20);  // still falling, the sensor with it
  EXPECT_GT(ball.transform().position().y, 3.0f);
  EXPECT_TRUE(sensorAtBall());
  Destroy(&gone);
  RunSteps(sim, 120);
  EXPECT_LT(ball.transform().position().y, 0.6f);
  EXPECT_EQ(Count(zoneLog.events, "TriggerEnter Ball"), 2);
  EXPECT_EQ(Count(zoneLog.events, "TriggerEnter Gone"), 0);
  EXPECT_TRUE(sensorAtBall());
}

// A kinematic body's MovePosition carries the trigger on it (on its own object or a child) in the
// same step, as a trigger its code moves directly is carried: both reach their zones on the same
// step.
class CarriedSensor : public SyncTest, public ::testing::WithParamInterface<bool> {};

TEST_P(CarriedSensor, EntersOnTheSameStepAsOneMovedByCode) {
  const bool onChild = GetParam();
  GameObject& zoneA = MakeBox(scene, "ZoneA", {5, 0, 0}, {1, 1, 1}, true);
  GameObject& zoneB = MakeBox(scene, "ZoneB", {5, 0, 10}, {1, 1, 1}, true);
  auto& logA = zoneA.AddComponent<ContactRecorder>();
  auto& logB = zoneB.AddComponent<ContactRecorder>();
  GameObject& carrier = scene.CreateGameObject("Carrier");
  carrier.transform().SetPosition(onChild ? glm::vec3(-2, 0, 0) : glm::vec3(0, 0, 0));
  auto& body = carrier.AddComponent<Rigidbody>();
  body.SetIsKinematic(true);
  GameObject* sensorObject = &carrier;
  if (onChild) {
    sensorObject = &scene.CreateGameObject("Sensor");
    sensorObject->transform().SetParent(&carrier.transform(), false);
    sensorObject->transform().SetLocalPosition({2, 0, 0});
  }
  auto& sensor = sensorObject->AddComponent<SphereCollider>();
  sensor.SetRadius(0.25f);
  sensor.SetIsTrigger(true);
  GameObject& free = scene.CreateGameObject("Free");
  free.transform().SetPosition({0, 0, 10});
  auto& freeSensor = free.AddComponent<SphereCollider>();
  freeSensor.SetRadius(0.25f);
  freeSensor.SetIsTrigger(true);

  int enteredA = -1, enteredB = -1;
  for (int step = 1; step <= 60 && (enteredA < 0 || enteredB < 0); ++step) {
    const float x = 0.1f * static_cast<float>(step);
    body.MovePosition({x - (onChild ? 2.0f : 0.0f), 0, 0});
    free.transform().SetPosition({x, 0, 10});
    RunSteps(sim, 1);
    if (enteredA < 0 && !logA.events.empty()) enteredA = step;
    if (enteredB < 0 && !logB.events.empty()) enteredB = step;
  }
  ASSERT_GT(enteredB, 0);
  EXPECT_EQ(enteredA, enteredB);
}

INSTANTIATE_TEST_SUITE_P(Where, CarriedSensor, ::testing::Values(false, true),
                         [](const auto& info) { return std::string(info.param ? "OnChild" : "OnOwnObject"); });

}  // namespace
