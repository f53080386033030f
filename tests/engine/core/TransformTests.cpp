/*
 * Moves, turns, re-parents and deactivates objects in a simulated scene, then compares world
 * values, local values, change flags and active state with results worked out by hand. The fixture
 * builds a fresh parent and child for each test, and some tests add further objects to the same
 * scene. Positions and directions are compared through Near because turns leave rounding error.
 */
#include <gtest/gtest.h>

#include <functional>
#include <utility>
#include <vector>

#include "engine/core/Runtime.h"
#include "engine/testing/Simulation.h"
#include "tests/support/Near.h"

namespace Engine::Tests {
namespace {

using TestSupport::Near;

class TransformTest : public ::testing::Test {
 protected:
  // Must stay first: members are initialised in declaration order, the parent needs the scene, and
  // the child needs the parent's transform.
  Testing::Simulation sim;
  GameObject& parent = sim.scene().CreateGameObject("parent");
  GameObject& child = sim.scene().CreateGameObject("child", &parent.transform());
};

TEST_F(TransformTest, WorldAndLocalFollowTheParent) {
  parent.transform().SetPosition({10, 0, 0});
  parent.transform().SetLocalEulerAngles({0, 90, 0});
  parent.transform().SetLocalScale(glm::vec3(2));
  child.transform().SetLocalPosition({0, 0, 1});
  // Turning 90° about up takes forward (+z) to +x; the parent's scale doubles the offset.
  EXPECT_TRUE(Near(child.transform().position(), {12, 0, 0}));
  EXPECT_TRUE(Near(parent.transform().forward(), {1, 0, 0}));
  EXPECT_TRUE(Near(parent.transform().InverseTransformPoint({12, 0, 0}), {0, 0, 1}));
  // Going from world to local undoes the parent in reverse: subtracting (10, 0, 0) leaves (0, 4,
  // 0), the turn about up does not alter that, and dividing by the scale of 2 gives (0, 2, 0).
  child.transform().SetPosition({10, 4, 0});
  EXPECT_TRUE(Near(child.transform().localPosition(), {0, 2, 0}));
}

TEST_F(TransformTest, ReparentingKeepsWorldPoseUnlessAskedNotTo) {
  parent.transform().SetPosition({5, 0, 0});
  GameObject& other = sim.scene().CreateGameObject("other");
  other.transform().SetPosition({0, 3, 0});
  child.transform().SetLocalPosition({1, 0, 0});
  child.transform().SetParent(&other.transform());
  EXPECT_TRUE(Near(child.transform().position(), {6, 0, 0}));
  // Keeping the world position (6, 0, 0) under an object at (0, 3, 0) made the local position (6,
  // -3, 0). With false those locals carry over untouched, so the world position jumps instead.
  child.transform().SetParent(&parent.transform(), false);
  EXPECT_TRUE(Near(child.transform().localPosition(), {6, -3, 0}));
  EXPECT_EQ(parent.transform().childCount(), 1u);
  EXPECT_EQ(other.transform().childCount(), 0u);
}

TEST_F(TransformTest, AWatchedTransformIsFlaggedByEveryChangeAboveItAndOnlyWhileWatched) {
  GameObject& grandchild = sim.scene().CreateGameObject("grandchild", &child.transform());
  GameObject& other = sim.scene().CreateGameObject("other");
  Transform& watched = grandchild.transform();
  watched.Watch();
  EXPECT_TRUE(watched.changed());  // a first watch always looks
  const std::vector<std::pair<const char*, std::function<void()>>> changes = {
      {"own position",
       [&] {
         watched.SetLocalPosition({0, 1, 0});
       }},
      {"parent's scale", [&] { child.transform().SetLocalScale(glm::vec3(2)); }},
      {"root's rotation",
       [&] {
         parent.transform().Rotate({0, 30, 0});
       }},
      {"root moved in world space",
       [&] {
         parent.transform().SetPosition({3, 0, 0});
       }},
      {"parent re-parented", [&] { child.transform().SetParent(&other.transform()); }},
      {"new root moved",
       [&] {
         other.transform().SetLocalPosition({0, 0, 9});
       }},
  };
  // The steps build on each other: moving the new root reaches the watched transform only because
  // the step before it re-parented the branch. Clearing first keeps an earlier flag from passing
  // for this change.
  for (const auto& [what, change] : changes) {
    watched.ClearChanged();
    change();
    EXPECT_TRUE(watched.changed()) << what;
  }
  // After re-parenting, the old root no longer leads to the watched transform; an unwatched one
  // beside it is never flagged.
  watched.ClearChanged();
  parent.transform().SetLocalPosition({7, 0, 0});
  EXPECT_FALSE(watched.changed());
  other.transform().ClearChanged();
  other.transform().SetLocalPosition({1, 1, 1});
  EXPECT_FALSE(other.transform().changed());
  watched.Unwatch();
  watched.ClearChanged();
  other.transform().SetLocalPosition({2, 2, 2});
  EXPECT_FALSE(watched.changed());
}

TEST_F(TransformTest, RotateAroundAWorldAxisThroughAPoint) {
  child.transform().SetParent(nullptr);
  child.transform().SetPosition({2, 0, 0});
  // The offset from the pivot is (1, 0, 0); a quarter turn about up takes +x to -z, so the object
  // lands at (1, 0, 0) + (0, 0, -1). Its own facing turns too, from +z to +x.
  child.transform().RotateAround({1, 0, 0}, {0, 1, 0}, 90);
  EXPECT_TRUE(Near(child.transform().position(), {1, 0, -1}));
  EXPECT_TRUE(Near(child.transform().forward(), {1, 0, 0}));
}

TEST_F(TransformTest, DeactivatingParentHidesChildInHierarchyOnly) {
  parent.SetActive(false);
  EXPECT_TRUE(child.activeSelf());
  EXPECT_FALSE(child.activeInHierarchy());
  GameObject& loose = sim.scene().CreateGameObject("loose");
  loose.transform().SetParent(&child.transform());
  EXPECT_FALSE(loose.activeInHierarchy());
  loose.transform().SetParent(nullptr);
  EXPECT_TRUE(loose.activeInHierarchy());
}

}  // namespace
}  // namespace Engine::Tests
