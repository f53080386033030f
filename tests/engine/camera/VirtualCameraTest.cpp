/*
 * Checks how a CameraBrain picks one virtual camera and moves the real camera to match it, with
 * blends, following, aiming and damping. The fixture puts the brain and the real camera on one
 * object, and tests add virtual cameras, change their state and step the simulation. Changes show
 * only after a step, because that is when the brain chooses and writes the camera's transform and
 * field of view. Expected positions are worked out by counting frames at 60 per second, so the
 * frame counts and the blend and damping times belong together.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <glm/gtc/quaternion.hpp>

#include "engine/camera/Camera.h"
#include "engine/camera/CameraBrain.h"
#include "engine/camera/VirtualCamera.h"
#include "engine/testing/Simulation.h"
#include "tests/support/Near.h"

namespace Engine {
namespace {

using Testing::Simulation;
using TestSupport::Near;

// The dot product of two unit quaternions is the cosine of half the angle between them, hence the
// factor 2: a dot of 0.7071 gives 2 · 45° = 90°. The absolute value is needed because q and -q are
// the same rotation, and the clamp because rounding can take the dot just above 1, where acos
// gives NaN.
float AngleBetween(const glm::quat& a, const glm::quat& b) {
  return glm::degrees(2.0f * std::acos(std::min(1.0f, std::abs(glm::dot(a, b)))));
}

class VirtualCameraTest : public ::testing::Test {
 protected:
  VirtualCameraTest() {
    GameObject& go = sim.scene().CreateGameObject("Main Camera");
    go.SetTag("MainCamera");
    camera = &go.AddComponent<Camera>();
    brain = &go.AddComponent<CameraBrain>();
  }
  // The camera is set up while its object is active and is switched off only at the end if asked.
  // Cameras made with active true therefore count as activated in the order of the calls, which
  // decides ties.
  VirtualCamera& Make(const char* name, int priority, glm::vec3 at, float yaw, float fov, bool active = true) {
    GameObject& go = sim.scene().CreateGameObject(name);
    go.transform().SetPosition(at);
    go.transform().SetEulerAngles({0, yaw, 0});
    auto& v = go.AddComponent<VirtualCamera>();
    v.Priority = priority;
    v.fieldOfView = fov;
    go.SetActive(active);
    return v;
  }
  // Where the real camera ended up, which is what a player would see, as opposed to where a
  // virtual camera wants it.
  Transform& shown() { return camera->transform(); }
  Simulation sim;  // 60 frames per second
  // Both components belong to the scene inside sim, so these pointers last only as long as their
  // object does.
  Camera* camera;
  CameraBrain* brain;
};

// Follows one switch from start to end. The two cameras differ in position, yaw and field of view,
// so each of the three has its own halfway value to check.
TEST_F(VirtualCameraTest, TheHighestPriorityCameraTakesOverWithABlend) {
  VirtualCamera& game = Make("game", 10, {0, 0, 0}, 0, 60);
  VirtualCamera& fight = Make("fight", 20, {10, 0, 0}, 90, 40, false);
  sim.Step();
  EXPECT_EQ(brain->ActiveVirtualCamera(), &game);
  EXPECT_TRUE(Near(shown().position(), {0, 0, 0}, 1e-5f));  // the first camera is a cut

  fight.gameObject().SetActive(true);
  // The frame that makes the switch shows the blend at its very start, so a blend of 30 frames is
  // finished 31 steps after the change. Other tests here count on that extra frame.
  sim.Step();  // the switch: the blend starts from the game camera
  EXPECT_EQ(brain->ActiveVirtualCamera(), &fight);
  EXPECT_TRUE(brain->IsBlending());
  EXPECT_TRUE(Near(shown().position(), {0, 0, 0}, 1e-5f));

  sim.RunFrames(15);  // 0.25 s of a 0.5 s in-out blend: half way
  // The in-out curve is symmetric, so at half the time it is also half the way: x from 0 to 10
  // gives 5, yaw from 0 to 90 gives 45 and field of view from 60 to 40 gives 50.
  EXPECT_TRUE(Near(shown().position(), {5, 0, 0}, 1e-3f));
  EXPECT_NEAR(shown().eulerAngles().y, 45.0f, 0.05f);
  EXPECT_NEAR(camera->fieldOfView, 50.0f, 1e-2f);

  sim.RunFrames(15);
  EXPECT_FALSE(brain->IsBlending());
  EXPECT_TRUE(Near(shown().position(), {10, 0, 0}, 1e-5f));
  EXPECT_LT(AngleBetween(shown().rotation(), fight.transform().rotation()), 0.01f);
  EXPECT_FLOAT_EQ(camera->fieldOfView, 40.0f);
}

// Priorities 30, 20 and 10 take over in turn, whatever the order the cameras were made in. Each
// change gets 31 steps: one for the switch and thirty for the blend.
TEST_F(VirtualCameraTest, DeactivatingTheLiveCameraHandsOverToTheNextPriority) {
  Make("game", 10, {0, 0, 0}, 0, 60);
  VirtualCamera& win = Make("win", 30, {0, 5, 0}, 0, 60);
  VirtualCamera& fight = Make("fight", 20, {10, 0, 0}, 0, 60);
  sim.Step();
  EXPECT_EQ(brain->ActiveVirtualCamera(), &win);
  win.gameObject().SetActive(false);
  sim.RunFrames(31);
  EXPECT_EQ(brain->ActiveVirtualCamera(), &fight);
  EXPECT_TRUE(Near(shown().position(), {10, 0, 0}, 1e-5f));
  fight.SetEnabled(false);  // a disabled component counts as off too
  sim.RunFrames(31);
  EXPECT_TRUE(Near(shown().position(), {0, 0, 0}, 1e-5f));
}

TEST_F(VirtualCameraTest, OnATieTheCameraActivatedLastWins) {
  VirtualCamera& a = Make("a", 10, {1, 0, 0}, 0, 60);
  VirtualCamera& b = Make("b", 10, {2, 0, 0}, 0, 60);
  sim.Step();
  EXPECT_EQ(brain->ActiveVirtualCamera(), &b);
  // Both calls come before the next step, so the brain sees no frame without this camera. Going
  // inactive and back is still enough to make it the latest one activated and win the tie.
  a.gameObject().SetActive(false);
  a.gameObject().SetActive(true);
  sim.Step();
  EXPECT_EQ(brain->ActiveVirtualCamera(), &a);
}

// Losing the last virtual camera is not a reason to move: the real camera keeps its last place,
// with null as the active one.
TEST_F(VirtualCameraTest, WithNoActiveVirtualCameraTheCameraStaysWhereItWasLeft) {
  VirtualCamera& only = Make("only", 10, {3, 4, 5}, 0, 60);
  sim.Step();
  only.gameObject().SetActive(false);
  sim.RunFrames(5);
  EXPECT_EQ(brain->ActiveVirtualCamera(), nullptr);
  EXPECT_TRUE(Near(shown().position(), {3, 4, 5}, 1e-5f));
}

TEST_F(VirtualCameraTest, ASwitchDuringABlendContinuesFromWhatIsShown) {
  Make("a", 10, {0, 0, 0}, 0, 60);
  VirtualCamera& b = Make("b", 20, {10, 0, 0}, 0, 60, false);
  sim.Step();
  b.gameObject().SetActive(true);
  // One step for the switch and 15 for half of the 30-frame blend.
  sim.RunFrames(16);  // mid-blend, at x = 5
  const glm::vec3 mid = shown().position();
  b.gameObject().SetActive(false);
  // The new blend must start from the place shown at that moment. Starting it from b's own
  // position would jump to x = 10, and cutting to a would jump to 0. It then takes its full thirty
  // frames.
  sim.Step();
  EXPECT_TRUE(Near(shown().position(), mid, 1e-4f));  // no jump back to a
  sim.RunFrames(30);
  EXPECT_TRUE(Near(shown().position(), {0, 0, 0}, 1e-5f));
}

TEST_F(VirtualCameraTest, FollowsAndLooksAtItsTargets) {
  GameObject& player = sim.scene().CreateGameObject("player");
  player.transform().SetPosition({0, 0, 20});
  player.transform().SetEulerAngles({0, 90, 0});  // facing +x
  VirtualCamera& v = Make("game", 10, {0, 0, 0}, 0, 60);
  v.SetFollow(&player.transform());
  v.SetLookAt(&player.transform());
  // The offset is turned with the target. Facing +x, ten units behind is -x, so the player at (0,
  // 0, 20) puts the camera at (-10, 2, 20).
  v.followOffset = {0, 2, -10};
  sim.Step();
  // Target space: "behind" the player is −x once it faces +x.
  EXPECT_TRUE(Near(shown().position(), {-10, 2, 20}, 1e-4f));
  // Looking at the target puts it at the middle of the screen, at a depth equal to the length of
  // the offset: √(100 + 4) ≈ 10.2.
  EXPECT_TRUE(Near(camera->WorldToScreenPoint({0, 0, 20}), {540, 960, glm::length(glm::vec3(10, 2, 0))}, 1e-2f));

  // In world space the player's turn no longer counts, so (5, 0, 30) + (0, 2, -10) = (5, 2, 20).
  v.followSpace = FollowSpace::World;
  player.transform().SetPosition({5, 0, 30});
  sim.Step();
  EXPECT_TRUE(Near(shown().position(), {5, 2, 20}, 1e-4f));
  const glm::vec3 onScreen = camera->WorldToScreenPoint({5, 0, 30});
  EXPECT_NEAR(onScreen.x, 540, 1e-2f);
  EXPECT_NEAR(onScreen.y, 960, 1e-2f);

  // After the player is destroyed, Follow() gives null and not a stale pointer, and the camera
  // must not fall back to its offset from the world origin.
  Destroy(&player);
  sim.RunFrames(2);  // a destroyed target leaves the camera where it is
  EXPECT_EQ(v.Follow(), nullptr);
  EXPECT_TRUE(Near(shown().position(), {5, 2, 20}, 1e-4f));
}

// Damping is the time in seconds after which 1 % of the gap is left. Activation ignores it: the
// first step places the camera fully at its offset, or it would glide in from wherever the object
// stood.
TEST_F(VirtualCameraTest, DampingClosesTheGapGraduallyAndSnapsOnActivation) {
  GameObject& player = sim.scene().CreateGameObject("player");
  VirtualCamera& v = Make("game", 10, {0, 0, 0}, 0, 60);
  v.SetFollow(&player.transform());
  v.followSpace = FollowSpace::World;
  v.followOffset = {0, 0, -10};
  v.positionDamping = 1.0f;
  sim.Step();
  EXPECT_TRUE(Near(shown().position(), {0, 0, -10}, 1e-5f));  // snapped
  player.transform().SetPosition({10, 0, 0});
  sim.Step();
  // One frame closes 1 - 0.01^(1/60) ≈ 7.4 % of the gap, about 0.74 of 10 units: more than
  // nothing, yet far from a snap.
  EXPECT_GT(shown().position().x, 0.0f);
  EXPECT_LT(shown().position().x, 2.0f);
  // With the step above this makes 60 frames, or one second: 10 · (1 - 0.01) = 9.9.
  sim.RunFrames(59);  // one damping time: 99 % of the way
  EXPECT_NEAR(shown().position().x, 9.9f, 0.01f);
}

// The damping may change from frame to frame: each frame closes the share of the gap its own
// damping gives, never the share of an earlier damping.
TEST_F(VirtualCameraTest, EachFrameClosesTheGapByItsOwnDamping) {
  GameObject& player = sim.scene().CreateGameObject("player");
  VirtualCamera& v = Make("game", 10, {0, 0, 0}, 0, 60);
  v.SetFollow(&player.transform());
  v.followSpace = FollowSpace::World;
  v.followOffset = {0, 0, 0};
  sim.Step();  // snapped onto the player
  const float dt = static_cast<float>(sim.frameStep());
  float x = 0.0f;
  // The values repeat, fall, rise and pass through zero and below, so a share kept from an earlier
  // frame would give a wrong position. Zero or a negative damping means no delay.
  for (float damping : {1.0f, 1.0f, 0.25f, 0.25f, 0.0f, 2.0f, -1.0f, 1.0f}) {
    v.positionDamping = damping;
    // The player moves on each round so that there is a gap to close even after a frame that
    // closed it entirely.
    x += 10.0f;
    player.transform().SetPosition({x, 0, 0});
    // Measured from where the camera really is, so a small rounding error in one round is not
    // carried into the next expectation.
    const float before = shown().position().x;
    sim.Step();
    // At damping 0.25 a frame closes 1 - 0.01^(4/60) ≈ 26 % of the gap. Values of zero or less
    // take the other branch, which also keeps dt from being divided by zero.
    const float closed = damping > 0 ? 1.0f - std::pow(0.01f, dt / damping) : 1.0f;
    EXPECT_NEAR(shown().position().x, before + (x - before) * closed, 1e-4f) << "damping " << damping;
  }
  // The same for the turn: no damping faces the target at once, whatever damping came before.
  GameObject& mark = sim.scene().CreateGameObject("mark");
  // Placed on the x axis ahead of the player, so the direction to it is exactly +x even while the
  // camera still lags behind on that axis. The turn can then be checked apart from the follow
  // damping.
  mark.transform().SetPosition({x + 10, 0, 0});
  v.SetLookAt(&mark.transform());
  v.rotationDamping = 1.0f;
  sim.RunFrames(3);
  // The camera started out facing +z, and three frames at a damping of 1 must leave the quarter
  // turn unfinished. Without this check the snap below would prove nothing.
  EXPECT_FALSE(Near(shown().forward(), {1, 0, 0}, 1e-3f));
  v.rotationDamping = 0.0f;
  sim.Step();
  EXPECT_TRUE(Near(shown().forward(), {1, 0, 0}, 1e-5f));
}

}  // namespace
}  // namespace Engine
