/*
 * Checks that a world-space label turns its object to face a fixed direction or a moving target,
 * and that its text and colour reach the runs it produces. Facing is set once on the label and
 * then applied on each simulation step, or at once through ApplyFacing.
 */
#include <gtest/gtest.h>

#include <glm/gtc/quaternion.hpp>

#include "engine/testing/Simulation.h"
#include "engine/text/WorldText.h"
#include "tests/support/Near.h"

namespace Engine::Tests {
namespace {

using TestSupport::Near;

TEST(WorldTextTest, FacesADirectionOrAMovingTargetEachFrame) {
  Testing::Simulation sim;
  GameObject& go = sim.scene().CreateGameObject("Damage");
  auto& label = go.AddComponent<WorldText>();
  label.text = "-27";

  label.FaceDirection({1, 0, 0});
  sim.Step();
  EXPECT_TRUE(Near(go.transform().forward(), {1, 0, 0})) << "direction";
  EXPECT_TRUE(Near(go.transform().up(), {0, 1, 0})) << "world up kept";

  glm::vec3 camera{0, 0, -10};
  // The camera is captured by reference, so assigning it a new position later is enough for the
  // next step to follow it.
  label.FaceTarget([&camera] { return camera; });
  go.transform().SetPosition({0, 5, 0});
  sim.Step();
  // From (0, 5, 0) to (0, 0, -10) the offset is (0, -5, -10), so forward points at the target
  // rather than away from it.
  EXPECT_TRUE(Near(go.transform().forward(), glm::normalize(glm::vec3(0, -5, -10)))) << "towards the camera";
  camera = {10, 5, 0};
  sim.Step();
  EXPECT_TRUE(Near(go.transform().forward(), {1, 0, 0})) << "follows the target";

  label.FaceFree();
  glm::quat before = go.transform().rotation();
  camera = {-10, 5, 0};
  sim.Step();
  // Two unit quaternions with a dot product of 1 are the same rotation, so moving the camera no
  // longer turns the label.
  EXPECT_NEAR(glm::dot(before, go.transform().rotation()), 1.0f, 1e-5f) << "free leaves the rotation";
}

TEST(WorldTextTest, KeepOwnUpPreservesATilt) {
  Testing::Simulation sim;
  GameObject& go = sim.scene().CreateGameObject("Damage");
  auto& label = go.AddComponent<WorldText>();
  go.transform().SetEulerAngles({0, 0, 5});  // the random tilt of a floating number
  // The roll is about the forward axis, so forward is still +Z and the up vector alone carries the
  // tilt that must survive.
  glm::vec3 tiltedUp = go.transform().up();
  label.keepOwnUp = true;
  label.FaceDirection({0, 0, 1});
  label.ApplyFacing();
  EXPECT_TRUE(Near(go.transform().forward(), {0, 0, 1})) << "forward";
  EXPECT_TRUE(Near(go.transform().up(), tiltedUp)) << "tilt kept";
}

TEST(WorldTextTest, ColourAlphaReachesTheRuns) {
  Testing::Simulation sim;
  auto& label = sim.scene().CreateGameObject("T").AddComponent<WorldText>();
  label.text = "-10";
  label.color = Color(1, 0, 0, 0.25f);
  auto runs = label.Runs();
  ASSERT_EQ(runs.size(), 1u);
  EXPECT_EQ(runs[0].color, Color(1, 0, 0, 0.25f));
  label.text = "<color=#00FF00>a</color>";
  // With rich text off the tags are not parsed and come through as visible characters.
  label.richText = false;
  EXPECT_EQ(label.Runs()[0].text, "<color=#00FF00>a</color>");
  label.FaceDirection({0, 0, 0});  // no direction: nothing changes, nothing breaks
  label.ApplyFacing();
}

}  // namespace
}  // namespace Engine::Tests
