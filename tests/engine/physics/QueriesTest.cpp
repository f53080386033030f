// Ray casts and overlaps against real Bullet colliders.

#include <gtest/gtest.h>

#include "engine/physics/Physics.h"
#include "tests/engine/physics/PhysicsTestScene.h"

using namespace Engine;
using namespace PhysicsTest;

namespace {

class QueriesTest : public ::testing::Test {
 protected:
  Testing::Simulation sim;
  Scene& scene = sim.scene();
};

TEST_F(QueriesTest, RayFindsTheNearestColliderWithOrWithoutTriggers) {
  GameObject& far = MakeBox(scene, "Far", {0, 0, 10}, {2, 2, 2});
  GameObject& near = MakeBox(scene, "Near", {0, 0, 5}, {2, 2, 2});
  GameObject& zone = MakeBox(scene, "Zone", {0, 0, 3}, {1, 1, 1}, true);
  MakeBox(scene, "Aside", {5, 0, 4}, {1, 1, 1});

  RaycastHit hit;
  // The direction has length 2, yet the distance must come back as 2.5 world units, not 1.25
  // multiples of the direction. Triggers count by default, so Zone wins.
  ASSERT_TRUE(Physics::Raycast({0, 0, 0}, {0, 0, 2}, Physics::Infinity, &hit));
  EXPECT_EQ(hit.collider, zone.GetComponent<Collider>());
  EXPECT_NEAR(hit.distance, 2.5f, 1e-3f);

  ASSERT_TRUE(Physics::Raycast({0, 0, 0}, {0, 0, 1}, 100.0f, &hit, Physics::AllLayers, false));
  EXPECT_EQ(hit.collider, near.GetComponent<Collider>());
  EXPECT_NEAR(hit.distance, 4.0f, 1e-3f);
  EXPECT_NEAR(hit.point.z, 4.0f, 1e-3f);
  EXPECT_NEAR(hit.normal.z, -1.0f, 1e-4f);

  // The boxes were created Far, Near, Zone, so this order can only come from sorting by distance.
  auto all = Physics::RaycastAll({0, 0, 0}, {0, 0, 1});
  ASSERT_EQ(all.size(), 3u);
  EXPECT_EQ(all[0].collider->gameObject().name(), "Zone");
  EXPECT_EQ(all[1].collider->gameObject().name(), "Near");
  EXPECT_EQ(all[2].collider->gameObject().name(), "Far");

  near.SetLayer(5);
  // The mask clears Near's layer bit and the last argument leaves out the trigger, so the ray
  // passes both and reaches Far.
  ASSERT_TRUE(Physics::Raycast({0, 0, 0}, {0, 0, 1}, 100.0f, &hit, ~(1u << 5), false));
  EXPECT_EQ(hit.collider, far.GetComponent<Collider>());

  EXPECT_FALSE(Physics::Raycast({0, 0, 0}, {0, 0, 1}, 2.0f, &hit));    // too short
  EXPECT_FALSE(Physics::Raycast({0, 0, 0}, {0, 0, 0}, 100.0f, &hit));  // no direction
  EXPECT_FALSE(Physics::Raycast({0, 0, 0}, {0, 0, -1}, 100.0f, &hit));
}

TEST_F(QueriesTest, RaySeesCollidersWhereTheirTransformsAreNow) {
  GameObject& box = MakeBox(scene, "Box", {0, 0, 5}, {1, 1, 1});
  RunSteps(sim, 2);
  box.transform().SetPosition({0, 3, 5});  // moved this frame, before any step
  RaycastHit hit;
  EXPECT_FALSE(Physics::Raycast({0, 0, 0}, {0, 0, 1}, 100.0f, &hit));
  ASSERT_TRUE(Physics::Raycast({0, 3, 0}, {0, 0, 1}, 100.0f, &hit));
  EXPECT_EQ(hit.collider, box.GetComponent<Collider>());
  // Stretched to a depth of 4 around z = 5, the box now starts at 5 - 2 = 3. No step runs in
  // between, so the query itself has to pick up the new scale.
  box.transform().SetLocalScale({1, 1, 4});  // scale applies to the shape
  ASSERT_TRUE(Physics::Raycast({0, 3, 0}, {0, 0, 1}, 100.0f, &hit));
  EXPECT_NEAR(hit.distance, 3.0f, 1e-3f);

  // Moved by an ancestor only, after steps in which nothing moved; then by its own centre.
  GameObject& holder = scene.CreateGameObject("Holder");
  GameObject& held = MakeBox(scene, "Held", {0, 0, 20}, {1, 1, 1});
  held.transform().SetParent(&holder.transform());
  RunSteps(sim, 3);
  // Only the parent moves, so Held's own local position stays unchanged while its world position
  // becomes (0, -6, 20), with its face at 19.5.
  holder.transform().SetPosition({0, -6, 0});
  ASSERT_TRUE(Physics::Raycast({0, -6, 0}, {0, 0, 1}, 100.0f, &hit));
  EXPECT_EQ(hit.collider, held.GetComponent<Collider>());
  EXPECT_NEAR(hit.distance, 19.5f, 1e-3f);
  RunSteps(sim, 2);
  // The centre offset shifts the shape from z = 20 to z = 10 without touching a transform, which
  // puts the face at 9.5.
  held.GetComponent<Collider>()->SetCenter({0, 0, -10});
  ASSERT_TRUE(Physics::Raycast({0, -6, 0}, {0, 0, 1}, 100.0f, &hit));
  EXPECT_NEAR(hit.distance, 9.5f, 1e-3f);
}

TEST_F(QueriesTest, RayAndOverlapTellTheChildCollidersOfOneBodyApart) {
  GameObject& monster = scene.CreateGameObject("Monster");
  auto& body = monster.AddComponent<Rigidbody>();
  // Without this the step below would start the body falling, and the exact heights used by the
  // rays would drift.
  body.SetUseGravity(false);
  GameObject& head = scene.CreateGameObject("Head", &monster.transform());
  head.transform().SetLocalPosition({0, 2, 0});
  auto& headBall = head.AddComponent<SphereCollider>();
  GameObject& legs = scene.CreateGameObject("Legs", &monster.transform());
  auto& legsCapsule = legs.AddComponent<CapsuleCollider>();
  legsCapsule.SetHeight(2.0f);
  legsCapsule.SetRadius(0.3f);
  legsCapsule.SetCenter({0, -0.5f, 0});
  monster.transform().SetPosition({0, 0, 5});
  RunSteps(sim, 1);

  RaycastHit hit;
  ASSERT_TRUE(Physics::Raycast({0, 2, 0}, {0, 0, 1}, 100.0f, &hit));
  EXPECT_EQ(hit.collider, &headBall);
  EXPECT_EQ(hit.rigidbody, &body);
  EXPECT_NEAR(hit.distance, 4.5f, 1e-3f);
  // The capsule spans y from -1.5 to 0.5, and y = -1 lies on its straight part, so the ray meets
  // the full radius: 5 - 0.3 = 4.7.
  ASSERT_TRUE(Physics::Raycast({0, -1, 0}, {0, 0, 1}, 100.0f, &hit));
  EXPECT_EQ(hit.collider, &legsCapsule);
  EXPECT_NEAR(hit.distance, 4.7f, 1e-3f);

  // The sphere centres are 1 apart and the radii add up to 0.8 + 0.5 = 1.3, so the head overlaps
  // while the legs stay out of reach.
  EXPECT_EQ(Physics::OverlapSphere({0, 2, 6}, 0.8f), std::vector<Collider*>{&headBall});
  EXPECT_EQ(Physics::OverlapSphere({0, -1.5f, 5}, 0.2f), std::vector<Collider*>{&legsCapsule});
  EXPECT_EQ(Physics::OverlapSphere({0, 0.5f, 5}, 2.0f), (std::vector<Collider*>{&headBall, &legsCapsule}));
  EXPECT_TRUE(Physics::OverlapSphere({0, 0, 0}, 1.0f).empty());
}

}  // namespace
