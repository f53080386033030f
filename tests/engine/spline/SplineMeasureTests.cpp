#include <gtest/gtest.h>

#include <cmath>
#include <utility>
#include <vector>

#include "SplineBuilders.h"
#include "engine/core/Runtime.h"
#include "engine/spline/Spline.h"
#include "engine/testing/Simulation.h"
#include "tests/support/Near.h"

namespace Engine::Tests {
namespace {

using Space = Spline::Space;
constexpr float kPi = 3.14159265f;

constexpr TestSupport::VectorNear Near{1e-3f};

class SplineMeasureTest : public ::testing::Test {
 protected:
  Testing::Simulation sim;
  GameObject& node = sim.scene().CreateGameObject("spline");
  Spline& spline = node.AddComponent<Spline>();

  // A winding 100 m-class track: alternating quarter turns and straights.
  void Winding() {
    std::vector<SplinePoint> points;
    glm::vec3 at(0, 0, 0), heading(0, 0, 1);
    points.push_back(SplinePoint(SplinePoint::Type::Broken, at, at - heading * 3.0f, at + heading * 3.0f));
    for (int i = 0; i < 8; ++i) {
      float r = 8.0f;
      glm::vec3 side = (i % 2 == 0) ? glm::vec3(heading.z, 0, -heading.x) : glm::vec3(-heading.z, 0, heading.x);
      glm::vec3 end = at + heading * r + side * r;
      SplinePoint& last = points.back();
      last.tangent2 = at + heading * (r * kQuarterArc);
      at = end;
      heading = side;
      points.push_back(SplinePoint(SplinePoint::Type::Broken, at, at - heading * (r * kQuarterArc),
                                   at + heading * (r * kQuarterArc)));
    }
    spline.SetPoints(points, Space::Local);
  }
};

TEST_F(SplineMeasureTest, StraightAndQuarterCircleLengths) {
  struct Case {
    const char* name;
    std::vector<SplinePoint> points;
    float expected;
    float tolerance;
  } cases[] = {
      {"straight", StraightLine({0, 0, 0}, {0, 0, 10}), 10.0f, 1e-3f},
      {"slanted straight", StraightLine({1, 2, 3}, {4, 6, 3}), 5.0f, 1e-3f},
      {"quarter circle r=10", QuarterCircle(10.0f), 0.5f * kPi * 10.0f, 0.01f},
      {"quarter circle r=50", QuarterCircle(50.0f), 0.5f * kPi * 50.0f, 0.05f},
  };
  for (const Case& c : cases) {
    spline.SetPoints(c.points, Space::Local);
    EXPECT_NEAR(spline.CalculateLength(), c.expected, c.tolerance) << c.name;
    EXPECT_NEAR(spline.CalculateLength(0.25, 0.75), 0.5f * c.expected, c.tolerance) << c.name;
  }
  // On the quarter circle every sample lies on the circle around (10, 0, 0).
  spline.SetPoints(QuarterCircle(10.0f), Space::Local);
  for (double p = 0.0; p <= 1.0; p += 0.125)
    EXPECT_NEAR(glm::length(spline.Evaluate(p).position - glm::vec3(10, 0, 0)), 10.0f, 0.01f) << p;
  EXPECT_TRUE(Near(spline.Evaluate(0.0).forward, {0, 0, 1}));
  EXPECT_TRUE(Near(spline.Evaluate(1.0).forward, {1, 0, 0}));
  // Turning right from +Z, right points at the circle's centre... and up stays up.
  EXPECT_TRUE(Near(spline.Evaluate(0.0).right, {1, 0, 0}));
  EXPECT_TRUE(Near(spline.Evaluate(0.5).up, {0, 1, 0}));
}

TEST_F(SplineMeasureTest, PercentIsProportionalToArcLengthAndTravelIsMonotonic) {
  Winding();
  float length = spline.CalculateLength();
  ASSERT_GT(length, 90.0f);
  double previous = 0.0;
  glm::vec3 previousPos = spline.Evaluate(0.0).position;
  float walked = 0.0f;
  for (float d = 0.05f; d < length; d += 0.05f) {
    double p = spline.Travel(0.0, d);
    ASSERT_GT(p, previous) << "at distance " << d;
    previous = p;
    glm::vec3 pos = spline.Evaluate(p).position;
    walked += glm::length(pos - previousPos);
    previousPos = pos;
  }
  // Stepping equal distances walks the same arc, to the sampling's precision.
  EXPECT_NEAR(walked, std::floor(length / 0.05f) * 0.05f, 0.02f);
  EXPECT_EQ(spline.Travel(0.9, 1000.0f), 1.0);
  EXPECT_EQ(spline.Travel(0.1, 1000.0f, Spline::Direction::Backward), 0.0);
  EXPECT_NEAR(spline.Travel(0.5, 10.0f, Spline::Direction::Backward), 0.5 - 10.0 / length, 1e-6);
}

TEST_F(SplineMeasureTest, EvaluateGivesTheSameBitsWhateverWasLookedUpBefore) {
  // Each answer is checked against a spline that has looked nothing up yet, so a lookup that
  // leans on the span of the one before shows as a different sample; on a straight line (uniform
  // parameter) it is also checked against where the percent must be.
  auto fresh = [this](const std::vector<SplinePoint>& points, double percent) {
    GameObject& other = sim.scene().CreateGameObject("fresh");
    Spline& reference = other.AddComponent<Spline>();
    reference.SetPoints(points, Space::Local);
    SplineSample s = reference.Evaluate(percent);
    Destroy(&other);
    return s;
  };
  constexpr float kStraight = 20.0f;
  struct Track {
    const char* name;
    std::vector<SplinePoint> points;
    bool straight;
  } tracks[] = {{"winding", {}, false}, {"straight", StraightLine({0, 0, 0}, {0, 0, kStraight}), true}};
  Winding();
  tracks[0].points = spline.GetPoints(Space::Local);
  for (const Track& track : tracks) {
    spline.SetPoints(track.points, Space::Local);
    const float length = spline.CalculateLength();
    std::vector<double> percents;
    for (int i = 0; i < 12; ++i) percents.push_back(0.40 + i * 0.02 / length);                     // frame-sized steps
    for (int i = 0; i < 6; ++i) percents.push_back(0.45 + i * 0.1 / length);                       // a sample span each
    for (double p : {0.9, 0.1, 1.0, 0.0, 0.5, 0.5, 0.4999, 1.0, 0.999999}) percents.push_back(p);  // jumps, ends
    for (int i = 0; i < 8; ++i) percents.push_back(0.7 - i * 0.03 / length);                       // running backwards
    for (double p : percents) {
      const SplineSample got = spline.Evaluate(p), want = fresh(track.points, p);
      EXPECT_EQ(got.position, want.position) << track.name << " at " << p;
      EXPECT_EQ(got.forward, want.forward) << track.name << " at " << p;
      EXPECT_EQ(got.up, want.up) << track.name << " at " << p;
      if (track.straight) {
        EXPECT_NEAR(got.position.z, kStraight * p, 1e-3f) << p;
      }
    }
  }
  // A much shorter track after a lookup near the end of the long one.
  spline.SetPoints(tracks[0].points, Space::Local);
  EXPECT_EQ(spline.Evaluate(0.98).position, fresh(tracks[0].points, 0.98).position);
  const std::vector<SplinePoint> shortLine = StraightLine({0, 0, 0}, {0, 0, 2});
  spline.SetPoints(shortLine, Space::Local);
  for (double p : {0.3, 0.98, 0.0, 1.0}) {
    EXPECT_EQ(spline.Evaluate(p).position, fresh(shortLine, p).position) << p;
    EXPECT_NEAR(spline.Evaluate(p).position.z, 2.0 * p, 1e-3f) << p;
  }
}

TEST_F(SplineMeasureTest, RebuildImmediateFollowsEveryChangeSinceTheLastBuild) {
  // What a spline built once from scratch measures: the samples a rebuild must come to.
  auto fresh = [this](float spacing, bool closed) {
    GameObject& other = sim.scene().CreateGameObject("fresh");
    Spline& reference = other.AddComponent<Spline>();
    reference.sampleSpacing = spacing;
    reference.SetPoints(spline.GetPoints(Space::Local), Space::Local);
    reference.SetClosed(closed);
    reference.RebuildImmediate();
    const std::pair<int, float> measured{reference.sampleCount(), reference.CalculateLength()};
    Destroy(&other);
    return measured;
  };
  auto measured = [this] { return std::pair<int, float>{spline.sampleCount(), spline.CalculateLength()}; };
  Winding();
  spline.RebuildImmediate();
  const auto fine = measured();
  EXPECT_EQ(fine, fresh(0.1f, false));
  spline.RebuildImmediate();  // nothing changed
  EXPECT_EQ(measured(), fine);
  // The spacing is read at each rebuild, both ways.
  spline.sampleSpacing = 0.5f;
  spline.RebuildImmediate();
  EXPECT_EQ(measured(), fresh(0.5f, false));
  EXPECT_LT(measured().first, fine.first / 3);
  spline.sampleSpacing = 0.1f;
  spline.RebuildImmediate();
  EXPECT_EQ(measured(), fine);
  // A moved point, then a closed loop.
  SplinePoint last = spline.GetPoint(spline.pointCount() - 1, Space::Local);
  for (glm::vec3* v : {&last.position, &last.tangent, &last.tangent2}) *v += glm::vec3(3, 0, 5);
  spline.SetPoint(spline.pointCount() - 1, last, Space::Local);
  spline.RebuildImmediate();
  EXPECT_NE(measured().second, fine.second);
  EXPECT_EQ(measured(), fresh(0.1f, false));
  spline.SetClosed(true);
  spline.RebuildImmediate();
  EXPECT_EQ(measured(), fresh(0.1f, true));
  EXPECT_GT(measured().second, fine.second + 10.0f);
}

TEST_F(SplineMeasureTest, ClosedSplineWrapsRound) {
  // A circle from four quarter arcs.
  float r = 5.0f, h = r * kQuarterArc;
  spline.SetPoints({SplinePoint(SplinePoint::Type::SmoothMirrored, {0, 0, -r}, {-h, 0, -r}, {h, 0, -r}),
                    SplinePoint(SplinePoint::Type::SmoothMirrored, {r, 0, 0}, {r, 0, -h}, {r, 0, h}),
                    SplinePoint(SplinePoint::Type::SmoothMirrored, {0, 0, r}, {h, 0, r}, {-h, 0, r}),
                    SplinePoint(SplinePoint::Type::SmoothMirrored, {-r, 0, 0}, {-r, 0, h}, {-r, 0, -h})},
                   Space::Local);
  spline.SetClosed(true);
  EXPECT_NEAR(spline.CalculateLength(), 2 * kPi * r, 0.01f);
  EXPECT_NEAR(spline.Travel(0.9, 0.2f * spline.CalculateLength()), 0.1, 1e-6);
  EXPECT_TRUE(Near(spline.Evaluate(1.0).position, spline.Evaluate(0.0).position));
}

TEST_F(SplineMeasureTest, ProjectionFindsTheNearestPointOnAndBesideTheSpline) {
  Winding();
  node.transform().SetPosition({3, 1, -2});
  node.transform().SetEulerAngles({0, 30, 0});
  spline.RefreshTransform();
  for (double p : {0.0, 0.137, 0.5, 0.61, 0.999}) {
    SplineSample on = spline.Evaluate(p);
    SplineSample hit = spline.Project(on.position);
    EXPECT_NEAR(hit.percent, p, 1e-4) << p;
    EXPECT_TRUE(Near(hit.position, on.position)) << p;
    // 1.5 m to the side (inside the turns' 8 m radius) projects back onto the same point.
    SplineSample beside = spline.Project(on.position + on.right * 1.5f + on.up * 0.5f);
    EXPECT_NEAR(beside.percent, p, 1e-4) << p;
    EXPECT_TRUE(Near(beside.position, on.position)) << p;
  }
  // Beyond the ends the nearest point is the end itself.
  SplineSample start = spline.Evaluate(0.0);
  EXPECT_NEAR(spline.Project(start.position - start.forward * 4.0f).percent, 0.0, 1e-9);
  SplineSample end = spline.Evaluate(1.0);
  EXPECT_NEAR(spline.Project(end.position + end.forward * 4.0f).percent, 1.0, 1e-9);
  // A search range keeps the answer inside it.
  SplineSample mid = spline.Evaluate(0.5);
  double clipped = spline.Project(mid.position, 0.6, 0.9).percent;
  EXPECT_GE(clipped, 0.6 - 1e-9);
  EXPECT_LE(clipped, 0.9 + 1e-9);
}

}  // namespace
}  // namespace Engine::Tests
