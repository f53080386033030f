/*
 * Checks how a spline's points and samples move between the local space of its node and world
 * space, and how it handles refused or missing points. World reads go through a pose the spline
 * caches, not the live transform, so the tests place the node, call RefreshTransform and only then
 * read or write world points. Expected positions are worked out by hand from quarter and half
 * turns about the up axis. The last two tests cover rejected input and splines with fewer than two
 * points.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "SplineBuilders.h"
#include "engine/core/Runtime.h"
#include "engine/spline/Spline.h"
#include "engine/testing/Simulation.h"
#include "tests/support/Near.h"

namespace Engine::Tests {
namespace {

using Space = Spline::Space;

using TestSupport::Near;

class SplineSpaceTest : public ::testing::Test {
 protected:
  // Declaration order matters: members initialise top to bottom, so the simulation must exist
  // before its scene creates the node, and the node before it takes the component.
  Testing::Simulation sim;
  GameObject& node = sim.scene().CreateGameObject("spline");
  Spline& spline = node.AddComponent<Spline>();
};

TEST_F(SplineSpaceTest, WorldPointsGoThroughTheMovedAndTurnedNode) {
  node.transform().SetPosition({10, 0, 5});
  node.transform().SetEulerAngles({0, 90, 0});
  spline.RefreshTransform();
  spline.SetPoints({SplinePoint(SplinePoint::Type::Broken, {0, 0, 0}, {0, 0, -1}, {0, 0, 2}),
                    SplinePoint(SplinePoint::Type::Broken, {0, 0, 10}, {0, 0, 8}, {0, 0, 11})},
                   Space::Local);
  // A quarter turn about up takes local +Z to world +X.
  SplinePoint end = spline.GetPoint(1, Space::World);
  // Local (0, 0, 10) turns to (10, 0, 0), and adding the node's (10, 0, 5) gives (20, 0, 5).
  EXPECT_TRUE(Near(end.position, {20, 0, 5}));
  EXPECT_TRUE(Near(end.tangent, {18, 0, 5}));
  EXPECT_TRUE(Near(end.tangent2, {21, 0, 5}));
  EXPECT_TRUE(Near(end.normal, {0, 1, 0}));
  EXPECT_TRUE(Near(spline.Evaluate(1.0).position, {20, 0, 5}));
  EXPECT_TRUE(Near(spline.Evaluate(0.5).forward, {1, 0, 0}));

  // Writing world points and reading them back locally is the identity.
  std::vector<SplinePoint> world = spline.GetPoints(Space::World);
  // SetPosition carries both handles along: the tangent goes from (18, 0, 5) to (10, 3, 9), still
  // 2 behind the point.
  world[1].SetPosition({12, 3, 9});
  world[1].normal = glm::normalize(glm::vec3(1, 1, 0));
  spline.SetPoints(world, Space::World);
  SplinePoint back = spline.GetPoint(1, Space::World);
  EXPECT_TRUE(Near(back.position, {12, 3, 9}));
  EXPECT_TRUE(Near(back.tangent, world[1].tangent));
  EXPECT_TRUE(Near(back.normal, world[1].normal));
  // The live transform serves as an independent reference here; it agrees with the cached pose
  // because the node has not moved since the refresh.
  EXPECT_TRUE(Near(spline.GetPoint(1, Space::Local).position, node.transform().InverseTransformPoint({12, 3, 9})));
}

TEST_F(SplineSpaceTest, MovingTheNodeChangesNothingUntilTheCacheIsRefreshed) {
  spline.SetPoints(StraightLine({0, 0, 0}, {0, 0, 10}), Space::Local);
  node.transform().SetPosition({0, 0, 100});
  node.transform().SetEulerAngles({0, 180, 0});
  EXPECT_TRUE(Near(spline.GetPoint(1, Space::World).position, {0, 0, 10}));
  EXPECT_TRUE(Near(spline.Evaluate(1.0).position, {0, 0, 10}));

  spline.RefreshTransform();
  EXPECT_TRUE(Near(spline.cachedPosition(), {0, 0, 100}));
  // The half turn takes local (0, 0, 10) to (0, 0, -10), and the node's z of 100 brings it to 90.
  EXPECT_TRUE(Near(spline.GetPoint(1, Space::World).position, {0, 0, 90}));
  EXPECT_TRUE(Near(spline.Evaluate(1.0).position, {0, 0, 90}));
  EXPECT_TRUE(Near(spline.Evaluate(0.5).forward, {0, 0, -1}));
  // Local points never move with the node.
  EXPECT_TRUE(Near(spline.GetPoint(1, Space::Local).position, {0, 0, 10}));
}

TEST_F(SplineSpaceTest, ChunkPlacedAtTheTrackEndContinuesAlongTheLastHandle) {
  // The track ends at (5, 0, 20) leaving along +X; the chunk's own stretch runs along its local +Z.
  SplinePoint last(SplinePoint::Type::Broken, {5, 0, 20}, {4, 0, 20}, {6, 0, 20});
  spline.SetPoints({SplinePoint(SplinePoint::Type::Broken, {0, 0, 0}, {0, 0, -1}, {0, 0, 1}),
                    SplinePoint(SplinePoint::Type::Broken, {0, 0, 10}, {0, 0, 9}, {0, 0, 11})},
                   Space::Local);
  spline.RefreshTransform();
  glm::vec3 p0 = spline.GetPoint(0, Space::Local).position;
  // Subtracting p0 puts the chunk's first point, not its node, on the track end; this holds while
  // the node is still unrotated.
  node.transform().SetPosition(last.position - p0);
  glm::vec3 pivot = node.transform().TransformPoint(p0);
  glm::vec3 handle = last.tangent2 - last.position;
  // The handle is (1, 0, 0), so atan2(-1, 0) is a quarter turn negative, and the negative degree
  // factor makes it +90, the turn from +Z to +X.
  float heading = -57.29578f * std::atan2(-handle.x, handle.z);
  // Turning about the first point keeps the joint at (5, 0, 20) while the rest of the chunk swings
  // round.
  node.transform().RotateAround(pivot, {0, 1, 0}, heading);
  // Without this second refresh the world points would still use the pose cached before the move.
  spline.RefreshTransform();
  std::vector<SplinePoint> world = spline.GetPoints(Space::World);
  EXPECT_NEAR(heading, 90.0f, 1e-4f);
  EXPECT_TRUE(Near(world[0].position, {5, 0, 20}));
  EXPECT_TRUE(Near(world[1].position, {15, 0, 20}));
  EXPECT_TRUE(Near(world[1].tangent2, {16, 0, 20}));

  // The track spline takes the points in world space on a node that is itself elsewhere.
  GameObject& trackNode = sim.scene().CreateGameObject("track");
  trackNode.transform().SetPosition({-3, 0, 0});
  Spline& track = trackNode.AddComponent<Spline>();
  track.RefreshTransform();
  std::vector<SplinePoint> trackPoints{last, world[1]};
  track.SetPoints(trackPoints, Space::World);
  track.RebuildImmediate();
  // World x of 15 less the node's -3 gives 18.
  EXPECT_TRUE(Near(track.GetPoint(1, Space::Local).position, {18, 0, 20}));
  EXPECT_TRUE(Near(track.Evaluate(1.0).position, {15, 0, 20}));
  EXPECT_NEAR(track.CalculateLength(), 10.0f, 1e-3f);
}

TEST_F(SplineSpaceTest, BadPointsAreRefusedAndTheOldOnesKept) {
  spline.SetPoints(StraightLine({0, 0, 0}, {0, 0, 10}), Space::Local);
  std::vector<SplinePoint> bad = StraightLine({0, 0, 0}, {0, 0, 5});
  bad[1].position.x = std::nanf("");
  EXPECT_THROW(spline.SetPoints(bad), std::invalid_argument);
  EXPECT_THROW(spline.SetPoint(0, bad[1]), std::invalid_argument);
  EXPECT_THROW(spline.GetPoint(2), std::out_of_range);
  // bad[0] is a valid point, so the index alone causes this throw.
  EXPECT_THROW(spline.SetPoint(-1, bad[0]), std::out_of_range);
  EXPECT_EQ(spline.pointCount(), 2);
  // A length of 10 rather than 5 shows that not even the valid first part of the refused list
  // replaced the old points.
  EXPECT_NEAR(spline.CalculateLength(), 10.0f, 1e-3f);
}

TEST_F(SplineSpaceTest, EmptyAndSinglePointSplinesAnswerWithoutFailing) {
  EXPECT_EQ(spline.CalculateLength(), 0.0f);
  // With no length to travel along, the starting percent comes back unchanged.
  EXPECT_EQ(spline.Travel(0.3, 5.0f), 0.3);
  EXPECT_TRUE(Near(spline.Project({1, 2, 3}).position, {0, 0, 0}));
  spline.SetPoints({SplinePoint({4, 0, 0})}, Space::Local);
  EXPECT_TRUE(Near(spline.Evaluate(0.7).position, {4, 0, 0}));
  EXPECT_TRUE(Near(spline.Project({9, 9, 9}).position, {4, 0, 0}));
}

}  // namespace
}  // namespace Engine::Tests
