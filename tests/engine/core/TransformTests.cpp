#include <gtest/gtest.h>

#include "engine/core/Runtime.h"
#include "engine/testing/Simulation.h"
#include "tests/support/Near.h"

namespace Engine::Tests {
namespace {

using TestSupport::Near;

class TransformTest : public ::testing::Test {
 protected:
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
  child.transform().SetParent(&parent.transform(), false);
  EXPECT_TRUE(Near(child.transform().localPosition(), {6, -3, 0}));
  EXPECT_EQ(parent.transform().childCount(), 1u);
  EXPECT_EQ(other.transform().childCount(), 0u);
}

TEST_F(TransformTest, RotateAroundAWorldAxisThroughAPoint) {
  child.transform().SetParent(nullptr);
  child.transform().SetPosition({2, 0, 0});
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
