#include <gtest/gtest.h>

#include "engine/spline/Bezier.h"
#include "engine/spline/SplinePoint.h"
#include "tests/support/CaseName.h"
#include "tests/support/Near.h"

namespace Engine::Tests {
namespace {

constexpr TestSupport::VectorNear Near{1e-5f};

struct BezierCase {
  const char* name;
  glm::vec3 p0, p1, p2, p3;
  float t;
  glm::vec3 expected;
};
void PrintTo(const BezierCase& c, std::ostream* os) { *os << c.name; }

class BezierPositionTest : public ::testing::TestWithParam<BezierCase> {};

TEST_P(BezierPositionTest, MatchesTheCubicFormula) {
  const BezierCase& c = GetParam();
  EXPECT_TRUE(Near(Bezier::Position(c.p0, c.p1, c.p2, c.p3, c.t), c.expected)) << c.name;
}

INSTANTIATE_TEST_SUITE_P(
    Table, BezierPositionTest,
    ::testing::Values(BezierCase{"start", {0, 0, 0}, {0, 0, 1}, {0, 0, 2}, {0, 0, 3}, 0.0f, {0, 0, 0}},
                      BezierCase{"end", {0, 0, 0}, {0, 0, 1}, {0, 0, 2}, {0, 0, 3}, 1.0f, {0, 0, 3}},
                      BezierCase{"straight midpoint", {0, 0, 0}, {0, 0, 1}, {0, 0, 2}, {0, 0, 3}, 0.5f, {0, 0, 1.5f}},
                      // Handles on their own end points still give a straight segment, just not uniform in t.
                      BezierCase{
                          "collapsed handles", {0, 0, 0}, {0, 0, 0}, {4, 0, 0}, {4, 0, 0}, 0.25f, {0.625f, 0, 0}},
                      // Broken handles: (p0 + 3 p1 + 3 p2 + p3) / 8 at the middle.
                      BezierCase{"broken midpoint", {0, 0, 0}, {2, 0, 0}, {0, 0, 4}, {4, 0, 4}, 0.5f, {1.25f, 0, 2.0f}},
                      BezierCase{"raised handle", {0, 0, 0}, {0, 4, 0}, {4, 4, 0}, {4, 0, 0}, 0.5f, {2, 3, 0}}),
    TestSupport::ByName{});

TEST(BezierHeading, NeverVanishesWhenAHandleSitsOnItsPoint) {
  glm::vec3 p0(0, 0, 0), p3(0, 0, 6);
  // Both handles collapsed: the derivative is zero at both ends; the heading is still the chord.
  EXPECT_TRUE(Near(glm::normalize(Bezier::Heading(p0, p0, p3, p3, 0.0f)), {0, 0, 1}));
  EXPECT_TRUE(Near(glm::normalize(Bezier::Heading(p0, p0, p3, p3, 1.0f)), {0, 0, 1}));
  // Only the start handle collapsed: the curve leaves towards the far handle.
  glm::vec3 far(6, 0, 0);
  EXPECT_TRUE(Near(glm::normalize(Bezier::Heading(p0, p0, far, p3, 0.0f)), {1, 0, 0}));
}

TEST(SplinePointHandles, SmoothTypesKeepHandlesInLineAndBrokenDoesNot) {
  SplinePoint mirrored(SplinePoint::Type::SmoothMirrored, {0, 0, 0}, {0, 0, -1}, {0, 0, 1});
  mirrored.SetTangent2Position({2, 0, 0});
  EXPECT_TRUE(Near(mirrored.tangent, {-2, 0, 0}));

  SplinePoint free(SplinePoint::Type::SmoothFree, {0, 0, 0}, {0, 0, -1}, {0, 0, 3});
  free.SetTangentPosition({-2, 0, 0});
  EXPECT_TRUE(Near(free.tangent2, {3, 0, 0}));  // turned into line, own length kept

  SplinePoint broken(SplinePoint::Type::Broken, {0, 0, 0}, {0, 0, -1}, {0, 0, 1});
  broken.SetTangent2Position({5, 0, 0});
  EXPECT_TRUE(Near(broken.tangent, {0, 0, -1}));

  broken.SetPosition({1, 1, 1});
  EXPECT_TRUE(Near(broken.tangent, {1, 1, 0}));
  EXPECT_TRUE(Near(broken.tangent2, {6, 1, 1}));
}

}  // namespace
}  // namespace Engine::Tests
