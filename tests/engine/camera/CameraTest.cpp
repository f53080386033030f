/*
 * Checks the camera's conversions between world, screen and viewport, its rays and matrices, and
 * the choice of the main camera. The fixture places cameras in a headless simulation, and each
 * test sets the projection it needs and compares results with values worked out from the 1080 ×
 * 1920 screen. Conversions are checked against their own inverses and against the view-projection
 * matrix, so the separate routes have to agree. Screen points carry their depth along the camera's
 * forward axis in z, which is what lets a screen point be turned back into a world point.
 */
#include <gtest/gtest.h>

#include <glm/gtc/quaternion.hpp>

#include "engine/camera/Camera.h"
#include "engine/testing/Simulation.h"
#include "tests/support/Near.h"

namespace Engine {
namespace {

using Testing::Simulation;
using TestSupport::Near;

class CameraTest : public ::testing::Test {
 protected:
  // Leaving main false gives an untagged camera, which Camera::main() passes over but
  // Camera::allCameras() still lists.
  Camera& MakeCamera(const char* name, glm::vec3 at, glm::vec3 euler, bool main = true) {
    GameObject& go = sim.scene().CreateGameObject(name);
    if (main) go.SetTag("MainCamera");
    go.transform().SetPosition(at);
    go.transform().SetEulerAngles(euler);
    return go.AddComponent<Camera>();
  }
  Simulation sim;  // a 1080 × 1920 screen
};

struct ProjectionCase {
  const char* name;
  CameraProjection projection;
  glm::vec3 position, euler;
};

// Shows the case name in GoogleTest's failure output instead of the struct's bytes.
void PrintTo(const ProjectionCase& c, std::ostream* os) { *os << c.name; }

class CameraRoundTrip : public CameraTest, public ::testing::WithParamInterface<ProjectionCase> {};

// The points are given in the camera's own space, so the expected depth is simply local.z whatever
// the camera's position and tilt. Going there and back through both screen and viewport must
// return the same world point.
TEST_P(CameraRoundTrip, WorldToScreenToWorldReturnsThePoint) {
  const ProjectionCase& c = GetParam();
  Camera& cam = MakeCamera("cam", c.position, c.euler);
  cam.projection = c.projection;
  cam.fieldOfView = 50;
  cam.orthographicSize = 7;
  const glm::vec3 points[] = {{0, 0, 10}, {3, -2, 25}, {-4, 5, 7}, {1, 1, 100}};
  for (const glm::vec3& local : points) {
    const glm::vec3 world = cam.transform().TransformPoint(local);
    const glm::vec3 screen = cam.WorldToScreenPoint(world);
    EXPECT_NEAR(screen.z, local.z, 1e-3f);  // z is the distance along forward
    EXPECT_TRUE(Near(cam.ScreenToWorldPoint(screen), world, 2e-3f));
    EXPECT_TRUE(Near(cam.ViewportToWorldPoint(cam.WorldToViewportPoint(world)), world, 2e-3f));
  }
}

INSTANTIATE_TEST_SUITE_P(
    Projections, CameraRoundTrip,
    ::testing::Values(ProjectionCase{"Perspective", CameraProjection::Perspective, {1, 2, -3}, {20, 35, 5}},
                      ProjectionCase{"Orthographic", CameraProjection::Orthographic, {-5, 8, 2}, {-10, 120, 0}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(CameraTest, ScreenOriginIsBottomLeftAndTheCentreIsAhead) {
  Camera& cam = MakeCamera("cam", {0, 0, 0}, {0, 0, 0});
  // The middle of a 1080 × 1920 screen is (540, 960), and a point straight ahead lands there with
  // its distance as z.
  EXPECT_TRUE(Near(cam.WorldToScreenPoint({0, 0, 10}), {540, 960, 10}, 1e-3f));
  const glm::vec3 upRight = cam.WorldToScreenPoint({1, 1, 10});
  EXPECT_GT(upRight.x, 540);
  EXPECT_GT(upRight.y, 960);
  // The top edge of a 60° view at distance d is d·tan 30° above the axis.
  EXPECT_NEAR(cam.WorldToScreenPoint({0, 10 * std::tan(glm::radians(30.0f)), 10}).y, 1920, 1e-2f);
  // A point behind the camera is still converted and not refused; callers recognise it by the
  // negative z.
  EXPECT_LT(cam.WorldToScreenPoint({0, 0, -10}).z, 0);  // behind
}

// A ray starts on the near plane, not at the camera's position, and that holds for both
// projections. In perspective a corner ray spreads away from forward, so it is checked by a point
// it has to pass through.
TEST_F(CameraTest, ARayThroughTheScreenCentreGoesAlongForward) {
  for (bool ortho : {false, true}) {
    Camera& cam = MakeCamera(ortho ? "ortho" : "persp", {2, 3, 4}, {15, -40, 0});
    cam.SetOrthographic(ortho);
    const Ray ray = cam.ScreenPointToRay(glm::vec2(540, 960));
    EXPECT_TRUE(Near(ray.direction, cam.transform().forward(), 1e-5f));
    EXPECT_TRUE(Near(ray.origin, cam.transform().position() + cam.transform().forward() * cam.nearClipPlane, 1e-4f));
    // Any ray passes through the points the screen point maps to at every depth.
    const Ray corner = cam.ScreenPointToRay(glm::vec2(100, 1800));
    const glm::vec3 far = cam.ScreenToWorldPoint({100, 1800, 50});
    // The distance along the ray to the point nearest far, which is right because direction has
    // unit length. If far lies on the ray, GetPoint gives it back exactly; a ray that is off
    // misses by the sideways error.
    const float along = glm::dot(far - corner.origin, corner.direction);
    EXPECT_TRUE(Near(corner.GetPoint(along), far, 1e-3f));
  }
}

TEST_F(CameraTest, MatricesAgreeWithTheScreenConversions) {
  for (bool ortho : {false, true}) {
    Camera& cam = MakeCamera("cam", {1, -2, 3}, {10, 70, 0});
    cam.SetOrthographic(ortho);
    const glm::vec3 world = cam.transform().TransformPoint({2, 1, 12});
    const glm::vec4 clip = cam.ViewProjectionMatrix() * glm::vec4(world, 1);
    // Dividing by w gives coordinates from -1 to 1. For perspective w grows with distance, while
    // for an orthographic view it is 1, so the same line serves both.
    const glm::vec2 ndc = glm::vec2(clip) / clip.w;
    const glm::vec3 viewport = cam.WorldToViewportPoint(world);
    // Maps -1..1 to the viewport's 0..1, so the centre, 0, becomes 0.5.
    EXPECT_NEAR((ndc.x + 1) / 2, viewport.x, 1e-4f);
    EXPECT_NEAR((ndc.y + 1) / 2, viewport.y, 1e-4f);
    const glm::vec4 nearPoint =
        cam.ViewProjectionMatrix() * glm::vec4(cam.ViewportToWorldPoint({0.3f, 0.6f, cam.nearClipPlane}), 1);
    // The near plane falls at depth -1, the OpenGL convention, and not at 0. Code that reads or
    // reverses this matrix depends on that range.
    EXPECT_NEAR(nearPoint.z / nearPoint.w, -1.0f, 1e-3f);
  }
}

TEST_F(CameraTest, AnOrthographicCameraCentredOnTheScreenDrawsInScreenPixels) {
  // The tutorial overlay: placed at (W/2, H/2) with half-height H/2.
  Camera& overlay = MakeCamera("tuto", {540, 960, -10}, {0, 0, 0}, false);
  // A half-height of 960 spans 1920 world units over 1920 pixels, so one unit is one pixel. The
  // centre at (540, 960) puts world (0, 0) in the bottom-left corner, and z = -10 gives points at
  // world z 0 a depth of 10.
  overlay.SetOrthographic(true);
  overlay.orthographicSize = 960;
  overlay.clearFlags = CameraClear::DepthOnly;
  EXPECT_TRUE(Near(overlay.WorldToScreenPoint({200, 1500, 0}), {200, 1500, 10}, 1e-2f));
  EXPECT_TRUE(Near(overlay.ScreenToWorldPoint({0, 0, 10}), {0, 0, 0}, 1e-2f));
}

// Walks one set of cameras through its states: a disabled component and an inactive object both
// take a camera out of the running, and enabling it again brings it back ahead of later ones.
TEST_F(CameraTest, MainIsTheFirstEnabledTaggedCamera) {
  EXPECT_EQ(Camera::main(), nullptr);
  Camera& overlay = MakeCamera("tuto", {}, {}, false);
  Camera& first = MakeCamera("first", {}, {});
  Camera& second = MakeCamera("second", {}, {});
  EXPECT_EQ(Camera::main(), &first);
  first.SetEnabled(false);
  EXPECT_EQ(Camera::main(), &second);
  second.gameObject().SetActive(false);
  EXPECT_EQ(Camera::main(), nullptr);
  first.SetEnabled(true);
  EXPECT_EQ(Camera::main(), &first);
  overlay.depth = 1;
  // The second camera's object is still inactive, so two remain. The overlay was created first but
  // is listed last, because its depth of 1 puts it after the others.
  const auto all = Camera::allCameras();
  ASSERT_EQ(all.size(), 2u);
  EXPECT_EQ(all[0], &first);
  EXPECT_EQ(all[1], &overlay);
  Destroy(&first.gameObject());
  // Destroy takes full effect during the step. After it the only tagged camera left is the
  // inactive one, so there is no main camera, and the overlay is the one camera still listed.
  sim.Step();
  EXPECT_EQ(Camera::main(), nullptr);
  EXPECT_EQ(Camera::allCameras().size(), 1u);
}

// The camera takes its aspect from the current screen size at the time of the call, so a resize
// after its creation moves the centre to (960, 540) with nothing else to update.
TEST_F(CameraTest, ConversionsFollowTheScreenSize) {
  Camera& cam = MakeCamera("cam", {}, {});
  Screen::Set(1920, 1080, 96);
  EXPECT_FLOAT_EQ(cam.aspect(), 1920.0f / 1080.0f);
  EXPECT_TRUE(Near(cam.WorldToScreenPoint({0, 0, 5}), {960, 540, 5}, 1e-3f));
}

}  // namespace
}  // namespace Engine
