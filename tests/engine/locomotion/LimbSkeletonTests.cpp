/*
 * Checks a solver that bends a chain of joints until its last joint sits on a target, while the
 * first joint stays put and the bones keep their lengths. The fixture builds a straight vertical
 * leg under one root object, then tests set a target, call Solve() or let a simulated frame do the
 * work, and compare world positions. Two further tables take a leg that is already solved, disturb
 * it through a joint, a parent or the skeleton itself, and demand that the next solve restores the
 * pose. Build() has to run before a target means anything, since it fills the skeleton's bone
 * list.
 */
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "engine/core/Runtime.h"
#include "engine/locomotion/LegStepper.h"
#include "engine/locomotion/LimbSkeleton.h"
#include "engine/testing/Simulation.h"
#include "tests/support/Near.h"

namespace Engine::Tests {
namespace {

// A comparer with its own tolerance of 1e-3, the same slack the length checks allow. On the
// shortest bone built here, 0.25 long, that is 0.4 percent.
constexpr TestSupport::VectorNear Near{1e-3f};

// A straight leg hanging from a hip at (0, 1, 0), `bones` bones of equal length summing to 1,
// each joint parented to the one above it.
class LimbSkeletonTest : public ::testing::Test {
 protected:
  // Must stay the first member: root is created from it and skeleton from root, and members are
  // initialised in the order they are declared.
  Testing::Simulation sim;
  GameObject& root = sim.scene().CreateGameObject("root");
  LimbSkeleton& skeleton = root.AddComponent<LimbSkeleton>();
  std::vector<GameObject*> joints;

  // Makes one more joint than there are bones, hip first and foot last. Call it once per test, as
  // a second call would append to both joints and the skeleton's list.
  void Build(int bones) {
    Transform* parent = &root.transform();
    for (int i = 0; i <= bones; ++i) {
      GameObject& joint = sim.scene().CreateGameObject("joint" + std::to_string(i), parent);
      // The cast keeps the division from being done on integers: with 2 bones, joint 1 lands at 1
      // - 1/2 = 0.5, where 1/2 as integers would give 0 and leave it at the hip. These are world
      // positions, so the parent's own offset does not add up down the chain.
      joint.transform().SetPosition({0, 1.0f - static_cast<float>(i) / bones, 0});
      joints.push_back(&joint);
      skeleton.bones.emplace_back(&joint);
      // The next joint hangs from this one, so moving or turning a joint carries everything below
      // it along.
      parent = &joint.transform();
    }
  }

  // Catches a solve that reaches its target by stretching a bone. Pass the number given to
  // Build(), because the loop reads joints up to that index and expects 1 / bones for each.
  void ExpectLengthsKept(int bones) {
    for (int i = 0; i < bones; ++i)
      EXPECT_NEAR(glm::distance(joints[i]->transform().position(), joints[i + 1]->transform().position()), 1.0f / bones,
                  1e-3f)
          << "bone " << i;
  }
};

// The leg is 1 long and hangs from (0, 1, 0), so a target is reachable when it lies within 1 of
// that point. For example (0.3, 0.2, 0.1) is about 0.86 away, while (2, 1, 0) is 2 away.
struct ReachCase {
  int bones;
  glm::vec3 target;
  bool reachable;
};
void PrintTo(const ReachCase& c, std::ostream* os) {
  *os << c.bones << " bones to (" << c.target.x << ", " << c.target.y << ", " << c.target.z << ")";
}

class LimbSkeletonReachTest : public LimbSkeletonTest, public ::testing::WithParamInterface<ReachCase> {};

TEST_P(LimbSkeletonReachTest, ReachesOrStretchesTowardsTheTarget) {
  const ReachCase& c = GetParam();
  Build(c.bones);
  skeleton.SetTarget(c.target);
  skeleton.Solve();
  glm::vec3 hip(0, 1, 0);
  EXPECT_TRUE(Near(joints[0]->transform().position(), hip));  // the hip never moves
  ExpectLengthsKept(c.bones);
  if (c.reachable) {
    EXPECT_TRUE(Near(skeleton.endPosition(), c.target));
  } else {
    // Fully stretched along the line from the hip to the target.
    glm::vec3 expected = hip + glm::normalize(c.target - hip) * skeleton.reach();
    // With a reach of 1, the target (2, 1, 0) puts the foot at (1, 1, 0).
    EXPECT_TRUE(Near(skeleton.endPosition(), expected));
    // The cross product vanishes when a joint lies on the line through hip and target, so a kinked
    // leg fails even if its foot is right. It grows with the target's distance: at 5 away, a joint
    // may stray by just 0.0002.
    for (GameObject* j : joints)
      EXPECT_NEAR(glm::length(glm::cross(j->transform().position() - hip, c.target - hip)), 0.0f, 1e-3f);
  }
}

// The target (0, 0.3, 0) lies straight below the hip, on the line the leg already follows, so the
// solver has to pick a side to fold to.
INSTANTIATE_TEST_SUITE_P(
    Table, LimbSkeletonReachTest,
    ::testing::Values(ReachCase{2, {0.3f, 0.2f, 0.1f}, true}, ReachCase{2, {0.0f, 0.3f, 0.0f}, true},
                      ReachCase{2, {-0.4f, 0.5f, 0.4f}, true}, ReachCase{2, {2.0f, 1.0f, 0.0f}, false},
                      ReachCase{2, {0.0f, -3.0f, 1.0f}, false}, ReachCase{4, {0.3f, 0.2f, 0.1f}, true},
                      ReachCase{4, {0.5f, 0.6f, -0.2f}, true}, ReachCase{4, {0.0f, 1.0f, 5.0f}, false}),
    [](const auto& info) {
      // Several rows share bones and outcome, so the index keeps the names unique, as in
      // 2BonesReach0 and 2BonesReach1.
      return std::to_string(info.param.bones) + "Bones" + (info.param.reachable ? "Reach" : "FallShort") +
             std::to_string(info.index);
    });

TEST_F(LimbSkeletonTest, KneeBendsTowardsTheBendDirection) {
  Build(2);
  skeleton.bendDirection = {0, 0, 1};
  skeleton.SetTarget({0, 0.4f, 0});
  skeleton.Solve();
  // The target is 0.6 below the hip and each bone is 0.5 long, so the knee sits 0.3 down and
  // sqrt(0.25 - 0.09) = 0.4 out to the side. The limit of 0.3 leaves room for error but not for a
  // wrong side.
  glm::vec3 knee = joints[1]->transform().position();
  EXPECT_GT(knee.z, 0.3f);
  EXPECT_NEAR(knee.x, 0.0f, 1e-4f);
  skeleton.bendDirection = {0, 0, -1};
  // Target and joints are as the last solve left them, so the new bend direction alone must be
  // enough to make the leg fold again.
  skeleton.Solve();
  EXPECT_LT(joints[1]->transform().position().z, -0.3f);
  EXPECT_TRUE(Near(skeleton.endPosition(), {0, 0.4f, 0}));
}

TEST_F(LimbSkeletonTest, FollowsItsLegStepFootEachFrameWhileEnabled) {
  Build(2);
  GameObject& marker = sim.scene().CreateGameObject("marker");
  LegStep& leg = marker.AddComponent<LegStep>();
  skeleton.legStep = &leg;
  // Places the foot without any stepper in the scene. The point is about 0.97 from the hip, just
  // within reach; its mirror image below is equally far.
  leg.PlantFoot({0.2f, 0.1f, 0.3f});
  sim.Step();
  EXPECT_TRUE(Near(skeleton.endPosition(), {0.2f, 0.1f, 0.3f}));

  skeleton.SetEnabled(false);
  leg.PlantFoot({-0.2f, 0.1f, 0.3f});
  sim.Step();
  // The planted foot has moved on, but a disabled skeleton must hold its last pose.
  EXPECT_TRUE(Near(skeleton.endPosition(), {0.2f, 0.1f, 0.3f}));
  skeleton.SetEnabled(true);
  sim.Step();
  EXPECT_TRUE(Near(skeleton.endPosition(), {-0.2f, 0.1f, 0.3f}));
}

TEST_F(LimbSkeletonTest, BrokenChainIsLeftAlone) {
  Build(2);
  sim.scene().Destroy(*joints[2]);
  // Lets the destruction take effect before the chain is solved without its foot.
  sim.Step();
  skeleton.SetTarget({1, 1, 1});
  skeleton.Solve();  // nothing to bend, nothing to crash
  EXPECT_TRUE(Near(joints[1]->transform().position(), {0, 0.5f, 0}));
}

// A solved chain is left alone while it stands as posed; each of these disturbances must make the
// next solve bend it again, so that the foot is back on its target with the knee forward.
struct Disturbance {
  const char* name;
  // Also decides which index is the foot: joints[2] in a leg of 2 bones, joints[3] in one of 3.
  int bones;
  // Given the leg's root object, its joints and its skeleton.
  std::function<void(GameObject&, const std::vector<GameObject*>&, LimbSkeleton&)> disturb;
  glm::vec3 target;  // where the foot must be after the next solve
};
void PrintTo(const Disturbance& c, std::ostream* os) { *os << c.name; }

class LimbSkeletonResolveTest : public LimbSkeletonTest, public ::testing::WithParamInterface<Disturbance> {};

TEST_P(LimbSkeletonResolveTest, SolvesAgainAfterAChange) {
  const Disturbance& c = GetParam();
  Build(c.bones);
  skeleton.SetTarget({0, 0.4f, 0});
  skeleton.Solve();
  skeleton.Solve();  // standing as posed: nothing to do, nothing changes
  EXPECT_TRUE(Near(skeleton.endPosition(), {0, 0.4f, 0}));
  c.disturb(root, joints, skeleton);
  skeleton.Solve();
  // The hip is expected where the root now carries it: with the root raised by 0.1 that is (0,
  // 1.1, 0), while the foot's target stays fixed in the world.
  EXPECT_TRUE(Near(joints[0]->transform().position(), root.transform().TransformPoint({0, 1, 0})));
  EXPECT_TRUE(Near(skeleton.endPosition(), c.target));
  ExpectLengthsKept(c.bones);
  // Measured from the root. Some rows leave the foot on its target and displace the knee alone, so
  // this check is what proves that they were solved again.
  EXPECT_GT(joints[1]->transform().position().z - root.transform().position().z, 0.05f) << "the knee bends forward";
}

INSTANTIATE_TEST_SUITE_P(
    Table, LimbSkeletonResolveTest,
    ::testing::Values(
        Disturbance{"NewTarget",
                    2,
                    [](GameObject&, const auto&, LimbSkeleton& s) {
                      s.SetTarget({0.2f, 0.5f, 0});
                    },
                    {0.2f, 0.5f, 0}},
        Disturbance{"HipMovedWithItsParent",
                    2,
                    [](GameObject& root, const auto&, LimbSkeleton&) {
                      root.transform().SetPosition({0, 0.1f, 0});
                    },
                    {0, 0.4f, 0}},
        Disturbance{"KneeMovedByOthers",
                    2,
                    [](GameObject&, const auto& j, LimbSkeleton&) {
                      // This offset is about 0.54 long, not 0.5, so the solve has to restore the
                      // bone's length as well as its direction.
                      j[1]->transform().SetLocalPosition({0.3f, -0.2f, -0.4f});
                    },
                    {0, 0.4f, 0}},
        Disturbance{"FootMovedByOthers",
                    3,
                    [](GameObject&, const auto& j, LimbSkeleton&) {
                      j[3]->transform().SetPosition({1, 1, 1});
                    },
                    {0, 0.4f, 0}},
        // Each of these leaves the hip where it was and moves what hangs below it through a value
        // of one transform on the way to the root: a position, a rotation, a scale, a parent.
        Disturbance{"ParentTurnedAboutTheHip",
                    2,
                    [](GameObject& root, const auto&, LimbSkeleton&) {
                      // Hip and foot both lie on the axis of this turn and stay put; the knee
                      // swings from +Z to +X. A check of the end joints alone would miss it.
                      root.transform().SetLocalRotation(glm::angleAxis(glm::radians(90.0f), glm::vec3(0, 1, 0)));
                    },
                    {0, 0.4f, 0}},
        Disturbance{"HipTurnedByOthers",
                    2,
                    [](GameObject&, const auto& j, LimbSkeleton&) {
                      j[0]->transform().SetLocalRotation(glm::angleAxis(glm::radians(60.0f), glm::vec3(1, 0, 0)));
                    },
                    {0, 0.4f, 0}},
        Disturbance{"HipScaledByOthers",
                    2,
                    [](GameObject&, const auto& j, LimbSkeleton&) { j[0]->transform().SetLocalScale(glm::vec3(0.5f)); },
                    {0, 0.4f, 0}},
        Disturbance{"KneeTurnedByOthers",
                    2,
                    [](GameObject&, const auto& j, LimbSkeleton&) {
                      // The knee stays where it is and the foot swings about it.
                      j[1]->transform().SetLocalRotation(glm::angleAxis(glm::radians(45.0f), glm::vec3(0, 0, 1)));
                    },
                    {0, 0.4f, 0}},
        Disturbance{"HipMovedUnderATurnedParent",
                    2,
                    [](GameObject& root, const auto& j, LimbSkeleton&) {
                      GameObject& turned = root.scene().CreateGameObject("turned", &root.transform());
                      turned.transform().SetLocalRotation(glm::angleAxis(glm::radians(180.0f), glm::vec3(0, 1, 0)));
                      // The hip's local values stay the same and its place (0, 1, 0) is on the
                      // turning axis, so the new parent shows up just in the knee, now pointing to
                      // -Z.
                      j[0]->transform().SetParent(&turned.transform(), false);
                    },
                    {0, 0.4f, 0}},
        Disturbance{"FootParentedToTheRoot",
                    2,
                    [](GameObject& root, const auto& j, LimbSkeleton&) {
                      j[2]->transform().SetParent(&root.transform(), false);  // keeps its local pose: moves
                    },
                    {0, 0.4f, 0}},
        Disturbance{
            "FootParentedToTheHip",
            2,
            [](GameObject&, const auto& j, LimbSkeleton&) { j[2]->transform().SetParent(&j[0]->transform(), false); },
            {0, 0.4f, 0}},
        Disturbance{"LengthsMeasuredAgain",
                    2,
                    [](GameObject&, const auto&, LimbSkeleton& s) { s.RecalculateLengths(); },
                    {0, 0.4f, 0}}),
    [](const auto& info) { return std::string(info.param.name); });

// A foot hung from a holder of its own, not from the knee: its path to the root runs through a
// transform no other joint's path sees, so a change there alone must bring the next solve back.
struct HolderChange {
  const char* name;
  std::function<void(Transform&)> change;
};
void PrintTo(const HolderChange& c, std::ostream* os) { *os << c.name; }

class LimbSkeletonHolderTest : public LimbSkeletonTest, public ::testing::WithParamInterface<HolderChange> {};

TEST_P(LimbSkeletonHolderTest, FootOnItsOwnHolderIsSolvedAgainWhenTheHolderChanges) {
  Build(2);
  GameObject& holder = sim.scene().CreateGameObject("holder", &root.transform());
  holder.transform().SetLocalPosition({0.1f, 0.2f, 0.0f});
  // From here on, moving the knee no longer carries the foot, so the solve has to place the foot
  // under a different parent.
  joints[2]->transform().SetParent(&holder.transform());
  skeleton.SetTarget({0, 0.4f, 0});
  skeleton.Solve();
  skeleton.Solve();  // finds it as posed
  skeleton.Solve();  // standing as posed: left alone
  ASSERT_TRUE(Near(skeleton.endPosition(), {0, 0.4f, 0}));
  GetParam().change(holder.transform());
  // Without this guard a change that left the foot in place would let the last checks pass with no
  // solve at all.
  ASSERT_FALSE(Near(skeleton.endPosition(), {0, 0.4f, 0})) << "the change must move the foot";
  skeleton.Solve();
  EXPECT_TRUE(Near(skeleton.endPosition(), {0, 0.4f, 0}));
  ExpectLengthsKept(2);
}

// The solved foot sits (-0.1, 0.2, 0) from the holder, so turning or scaling the holder moves it
// too. Scaled makes that offset (-0.15, 0.1, 0) and puts the foot at (-0.05, 0.3, 0).
INSTANTIATE_TEST_SUITE_P(
    Table, LimbSkeletonHolderTest,
    ::testing::Values(HolderChange{"Moved",
                                   [](Transform& h) {
                                     h.SetLocalPosition({0.3f, -0.2f, 0.1f});
                                   }},
                      HolderChange{"Turned",
                                   [](Transform& h) {
                                     h.SetLocalRotation(glm::angleAxis(glm::radians(50.0f), glm::vec3(0, 0, 1)));
                                   }},
                      HolderChange{"Scaled", [](Transform& h) { h.SetLocalScale(glm::vec3(1.5f, 0.5f, 1.0f)); }}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace Engine::Tests
