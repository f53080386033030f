// Contact begin/end delivery through the headless simulation, on real Bullet.

#include <gtest/gtest.h>

#include "engine/core/Runtime.h"
#include "engine/physics/Collider.h"
#include "engine/physics/PhysicsWorld.h"
#include "tests/engine/physics/PhysicsTestScene.h"

using namespace Engine;
using namespace PhysicsTest;

namespace {

using Events = std::vector<std::string>;

/// Moves its object by `velocity` every frame, as a spline follower would.
class Mover : public Component {
 public:
  glm::vec3 velocity{0.0f};
  void Update() override { transform().Translate(velocity * Time::deltaTime()); }
};

/// Destroys an object when its object's trigger starts touching `when` (any object when empty).
class DestroyOnTouch : public Component {
 public:
  GameObject* victim = nullptr;  // null: its own object
  std::string when;
  void OnTriggerEnter(Collider& other) override {
    if (when.empty() || other.gameObject().name() == when) Destroy(victim ? victim : &gameObject());
  }
};

class ContactsTest : public ::testing::Test {
 protected:
  Testing::Simulation sim;
  Scene& scene = sim.scene();
};

TEST_F(ContactsTest, FallingBallBeginsOnceWhileRestingAndEndsOnceWhenLifted) {
  GameObject& ground = MakeBox(scene, "Ground", {0, -0.5f, 0}, {10, 1, 10});
  GameObject& ball = MakeBall(scene, "Ball", {0, 3, 0});
  auto& groundLog = ground.AddComponent<ContactRecorder>();
  auto& ballLog = ball.AddComponent<ContactRecorder>();

  RunSteps(sim, 200);  // falls, lands and rests (long enough to fall asleep)
  EXPECT_NEAR(ball.transform().position().y, 0.5f, 0.05f);
  EXPECT_EQ(ballLog.events, Events{"CollisionEnter Ground"});
  EXPECT_EQ(groundLog.events, Events{"CollisionEnter Ball"});

  // What each side learns about the landing.
  ASSERT_EQ(ballLog.collisions.size(), 1u);
  const Collision& seenByBall = ballLog.collisions[0];
  EXPECT_EQ(seenByBall.collider, ground.GetComponent<Collider>());
  EXPECT_EQ(seenByBall.rigidbody, nullptr);
  ASSERT_FALSE(seenByBall.contacts.empty());
  EXPECT_GT(seenByBall.contacts[0].normal.y, 0.99f);  // from the ground toward the ball
  EXPECT_GT(seenByBall.impulse.y, 0.0f);              // the ground pushed the ball up
  const Collision& seenByGround = groundLog.collisions[0];
  EXPECT_EQ(seenByGround.rigidbody, ball.GetComponent<Rigidbody>());
  EXPECT_LT(seenByGround.relativeVelocity.y, -5.0f);  // about sqrt(2 g 2.5) = 7 m/s downward
  EXPECT_LT(seenByGround.contacts[0].normal.y, -0.99f);

  ball.transform().SetPosition({0, 4, 0});  // lifted by game code
  RunSteps(sim, 3);
  EXPECT_EQ(ballLog.events, (Events{"CollisionEnter Ground", "CollisionExit Ground"}));
  RunSteps(sim, 100);
  EXPECT_EQ(Count(ballLog.events, "CollisionEnter Ground"), 2);
  EXPECT_EQ(Count(ballLog.events, "CollisionExit Ground"), 1);
}

TEST_F(ContactsTest, BodyRestingInTriggerFor100StepsEntersOnce) {
  MakeBox(scene, "Ground", {0, -0.5f, 0}, {10, 1, 10});
  GameObject& zone = MakeBox(scene, "Zone", {0, 0, 0}, {4, 4, 4}, true);
  GameObject& ball = MakeBall(scene, "Ball", {0, 0.6f, 0});
  auto& zoneLog = zone.AddComponent<ContactRecorder>();
  auto& ballLog = ball.AddComponent<ContactRecorder>();

  RunSteps(sim, 100);
  EXPECT_EQ(zoneLog.events, Events{"TriggerEnter Ball"});
  EXPECT_EQ(Count(ballLog.events, "TriggerEnter Zone"), 1);
  EXPECT_EQ(Count(ballLog.events, "TriggerExit Zone"), 0);
  EXPECT_NEAR(ball.transform().position().y, 0.5f, 0.05f);  // the trigger held nothing up
}

struct PassCase {
  const char* name;
  bool movingIsTrigger;
  bool standingIsTrigger;
  int expectedPairs;  // enters (and exits) on each side
};
void PrintTo(const PassCase& c, std::ostream* os) { *os << c.name; }

class TransformMovedPass : public ContactsTest, public ::testing::WithParamInterface<PassCase> {};

TEST_P(TransformMovedPass, EntersAndExitsOnce) {
  const PassCase& c = GetParam();
  GameObject& coin = MakeBox(scene, "Coin", {5, 0, 0}, {1, 1, 1}, c.standingIsTrigger);
  GameObject& player = scene.CreateGameObject("Player");
  player.AddComponent<SphereCollider>().SetIsTrigger(c.movingIsTrigger);
  player.AddComponent<Mover>().velocity = {5, 0, 0};
  auto& coinLog = coin.AddComponent<ContactRecorder>();
  auto& playerLog = player.AddComponent<ContactRecorder>();

  sim.RunSeconds(2.5);  // from x = 0 to x = 12.5, through the coin
  EXPECT_GT(player.transform().position().x, 10.0f);
  EXPECT_EQ(Count(playerLog.events, "TriggerEnter Coin"), c.expectedPairs);
  EXPECT_EQ(Count(playerLog.events, "TriggerExit Coin"), c.expectedPairs);
  EXPECT_EQ(Count(coinLog.events, "TriggerEnter Player"), c.expectedPairs);
  EXPECT_EQ(Count(coinLog.events, "TriggerExit Player"), c.expectedPairs);
  EXPECT_EQ(playerLog.events.size(), 2u * c.expectedPairs);
}

INSTANTIATE_TEST_SUITE_P(Kinds, TransformMovedPass,
                         ::testing::Values(PassCase{"TriggerThroughTrigger", true, true, 1},
                                           PassCase{"TriggerThroughSolid", true, false, 1},
                                           PassCase{"SolidThroughTrigger", false, true, 1},
                                           PassCase{"SolidThroughSolidWithoutBodies", false, false, 0}),
                         [](const auto& info) { return std::string(info.param.name); });

// A moving trigger told not to meet static solids passes through each kind of standing collider:
// only the static solid goes unreported.
struct StandingCase {
  const char* name;
  bool trigger;
  int body;  // 0 none, 1 dynamic (without gravity), 2 kinematic
  bool metWithoutStatic;
};
void PrintTo(const StandingCase& c, std::ostream* os) { *os << c.name; }

class TriggerWithoutStatic : public ContactsTest, public ::testing::WithParamInterface<StandingCase> {};

TEST_P(TriggerWithoutStatic, PassesThroughStanding) {
  const StandingCase& c = GetParam();
  for (bool meetsStatic : {true, false}) {
    SCOPED_TRACE(meetsStatic ? "meets static" : "without static");
    Testing::Simulation run;
    GameObject& standing = MakeBox(run.scene(), "Standing", {5, 0, 0}, {1, 1, 1}, c.trigger);
    if (c.body != 0) {
      auto& body = standing.AddComponent<Rigidbody>();
      body.SetUseGravity(false);
      body.SetIsKinematic(c.body == 2);
    }
    GameObject& player = run.scene().CreateGameObject("Player");
    auto& sphere = player.AddComponent<SphereCollider>();
    sphere.SetIsTrigger(true);
    sphere.SetMeetsStatic(meetsStatic);
    player.AddComponent<Mover>().velocity = {5, 0, 0};
    auto& playerLog = player.AddComponent<ContactRecorder>();
    auto& standingLog = standing.AddComponent<ContactRecorder>();

    run.RunSeconds(2.5);  // from x = 0 to x = 12.5, through the standing box
    const int expected = meetsStatic || c.metWithoutStatic ? 1 : 0;
    const Events passed{"TriggerEnter Standing", "TriggerExit Standing"};
    EXPECT_EQ(playerLog.events, expected ? passed : Events{});
    EXPECT_EQ(Count(standingLog.events, "TriggerEnter Player"), expected);
    EXPECT_EQ(Count(standingLog.events, "TriggerExit Player"), expected);
  }
}

INSTANTIATE_TEST_SUITE_P(Kinds, TriggerWithoutStatic,
                         ::testing::Values(StandingCase{"StaticSolid", false, 0, false},
                                           StandingCase{"StaticTrigger", true, 0, true},
                                           StandingCase{"DynamicBody", false, 1, true},
                                           StandingCase{"KinematicBody", false, 2, true}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(ContactsTest, TurningMeetsStaticOffWhileInsideEndsTheOverlapAndOnAgainBeginsIt) {
  GameObject& floor = MakeBox(scene, "Floor", {0, -0.5f, 0}, {10, 1, 10});
  GameObject& player = scene.CreateGameObject("Player");
  player.transform().SetPosition({0, 0.3f, 0});
  auto& sphere = player.AddComponent<SphereCollider>();
  sphere.SetIsTrigger(true);
  player.AddComponent<Mover>().velocity = {0.5f, 0, 0};  // moving: a trigger that meets static ones
  auto& playerLog = player.AddComponent<ContactRecorder>();
  auto& floorLog = floor.AddComponent<ContactRecorder>();

  RunSteps(sim, 10);
  EXPECT_EQ(playerLog.events, Events{"TriggerEnter Floor"});
  sphere.SetMeetsStatic(false);
  RunSteps(sim, 10);
  EXPECT_EQ(playerLog.events, (Events{"TriggerEnter Floor", "TriggerExit Floor"}));
  EXPECT_EQ(floorLog.events, (Events{"TriggerEnter Player", "TriggerExit Player"}));
  sphere.SetMeetsStatic(true);
  RunSteps(sim, 10);
  EXPECT_EQ(playerLog.events, (Events{"TriggerEnter Floor", "TriggerExit Floor", "TriggerEnter Floor"}));
}

TEST_F(ContactsTest, SwitchingTriggerAndSolidAtRunTimeChangesWhatHappens) {
  MakeBox(scene, "Ground", {0, -10.5f, 0}, {10, 1, 10});
  GameObject& shelf = MakeBox(scene, "Shelf", {0, -0.5f, 0}, {4, 1, 4}, true);
  GameObject& ball = MakeBall(scene, "Ball", {0, 3, 0});
  auto& ballLog = ball.AddComponent<ContactRecorder>();
  auto* shelfCollider = shelf.GetComponent<Collider>();

  RunSteps(sim, 150);  // falls through the trigger shelf onto the ground
  EXPECT_NEAR(ball.transform().position().y, -9.5f, 0.05f);
  EXPECT_EQ(ballLog.events, (Events{"TriggerEnter Shelf", "TriggerExit Shelf", "CollisionEnter Ground"}));

  shelfCollider->SetIsTrigger(false);
  ball.transform().SetPosition({0, 3, 0});
  ballLog.events.clear();
  RunSteps(sim, 150);  // now it lands on the shelf
  EXPECT_NEAR(ball.transform().position().y, 0.5f, 0.05f);
  EXPECT_EQ(ballLog.events, (Events{"CollisionExit Ground", "CollisionEnter Shelf"}));

  ballLog.events.clear();
  shelfCollider->SetIsTrigger(true);  // while the ball rests on it: the collision becomes an overlap
  RunSteps(sim, 150);
  EXPECT_NEAR(ball.transform().position().y, -9.5f, 0.05f);
  EXPECT_EQ(ballLog.events,
            (Events{"CollisionExit Shelf", "TriggerEnter Shelf", "TriggerExit Shelf", "CollisionEnter Ground"}));
}

TEST_F(ContactsTest, HooksReachTheColliderObjectAndTheBodyObject) {
  GameObject& ground = MakeBox(scene, "Ground", {0, -0.5f, 0}, {10, 1, 10});
  GameObject& crate = scene.CreateGameObject("Crate");
  crate.transform().SetPosition({0, 2, 0});
  crate.AddComponent<Rigidbody>();
  GameObject& hull = scene.CreateGameObject("Hull", &crate.transform());
  hull.transform().SetLocalPosition({0, -0.25f, 0});
  auto& hullBox = hull.AddComponent<BoxCollider>();
  auto& crateLog = crate.AddComponent<ContactRecorder>();
  auto& hullLog = hull.AddComponent<ContactRecorder>();
  auto& groundLog = ground.AddComponent<ContactRecorder>();

  RunSteps(sim, 100);
  EXPECT_EQ(crateLog.events, Events{"CollisionEnter Ground"});
  EXPECT_EQ(hullLog.events, Events{"CollisionEnter Ground"});
  // The ground sees the body's object, and the collider that touched it.
  EXPECT_EQ(groundLog.events, Events{"CollisionEnter Crate"});
  EXPECT_EQ(groundLog.collisions.at(0).collider, &hullBox);
  EXPECT_EQ(hullBox.attachedRigidbody(), crate.GetComponent<Rigidbody>());
  // The child's box rests on the ground: the crate's origin sits 0.25 above the box's centre.
  EXPECT_NEAR(crate.transform().position().y, 0.75f, 0.05f);
}

TEST_F(ContactsTest, DisablingAColliderOrDeactivatingItsObjectEndsItsContactsOnce) {
  GameObject& ground = MakeBox(scene, "Ground", {0, -0.5f, 0}, {10, 1, 10});
  GameObject& coin = MakeBox(scene, "Coin", {0, 0.5f, 0}, {2, 2, 2}, true);
  GameObject& ball = MakeBall(scene, "Ball", {0, 0.5f, 0});
  auto& ballLog = ball.AddComponent<ContactRecorder>();
  auto& coinLog = coin.AddComponent<ContactRecorder>();
  RunSteps(sim, 20);
  ASSERT_EQ(ballLog.events, (Events{"CollisionEnter Ground", "TriggerEnter Coin"}));

  coin.SetActive(false);
  EXPECT_EQ(ballLog.events.back(), "TriggerExit Coin");    // at once, not a step later
  EXPECT_EQ(coinLog.events, Events{"TriggerEnter Ball"});  // an inactive object hears nothing
  RunSteps(sim, 20);
  coin.SetActive(true);
  RunSteps(sim, 5);
  EXPECT_EQ(Count(ballLog.events, "TriggerEnter Coin"), 2);
  EXPECT_EQ(Count(ballLog.events, "TriggerExit Coin"), 1);

  ground.GetComponent<Collider>()->SetEnabled(false);
  RunSteps(sim, 30);
  EXPECT_EQ(Count(ballLog.events, "CollisionExit Ground"), 1);
  EXPECT_LT(ball.transform().position().y, -0.5f);  // nothing holds it up any more
}

TEST_F(ContactsTest, DestroyedObjectReceivesNoFurtherCalls) {
  // A coin destroys itself when touched: its other components hear nothing more, and the player is
  // told once the coin has gone.
  std::vector<std::string> coinLog, gemLog;
  GameObject& coin = MakeBox(scene, "Coin", {3, 0, 0}, {1, 1, 1}, true);
  coin.AddComponent<DestroyOnTouch>();
  coin.AddComponent<ContactRecorder>().mirror = &coinLog;
  GameObject& player = scene.CreateGameObject("Player");
  player.AddComponent<SphereCollider>().SetIsTrigger(true);
  player.AddComponent<Mover>().velocity = {5, 0, 0};
  auto& playerLog = player.AddComponent<ContactRecorder>();
  // A gem that the player's hook destroys before the gem's own hooks would run.
  GameObject& gem = MakeBox(scene, "Gem", {6, 0, 0}, {1, 1, 1}, true);
  gem.AddComponent<ContactRecorder>().mirror = &gemLog;
  auto& remover = player.AddComponent<DestroyOnTouch>();
  remover.victim = &gem;
  remover.when = "Gem";

  sim.RunSeconds(2.0);
  EXPECT_EQ(scene.Find("Coin"), nullptr);
  EXPECT_EQ(scene.Find("Gem"), nullptr);
  EXPECT_TRUE(coinLog.empty());
  EXPECT_TRUE(gemLog.empty());
  EXPECT_EQ(playerLog.events, (Events{"TriggerEnter Coin", "TriggerExit Coin", "TriggerEnter Gem", "TriggerExit Gem"}));
  EXPECT_EQ(PhysicsWorld::Of(sim.runtime()).colliderCount(), 1u);
  EXPECT_EQ(PhysicsWorld::Of(sim.runtime()).contactCount(), 0u);
}

}  // namespace
