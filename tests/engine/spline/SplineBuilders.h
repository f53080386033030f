#pragma once
// Splines shared by the spline tests.

#include <vector>

#include "engine/spline/SplinePoint.h"

namespace Engine::Tests {

// Handle length that makes a cubic segment hug a circular quarter arc.
inline constexpr float kQuarterArc = 0.5522847f;

/// A straight run from `a` to `b` with handles at the thirds, so the parameter is uniform.
inline std::vector<SplinePoint> StraightLine(glm::vec3 a, glm::vec3 b) {
  glm::vec3 third = (b - a) / 3.0f;
  return {SplinePoint(SplinePoint::Type::Broken, a, a - third, a + third),
          SplinePoint(SplinePoint::Type::Broken, b, b - third, b + third)};
}

/// A quarter circle of `radius` in the ground plane from (0, 0, 0) heading +Z, turning right to
/// (radius, 0, radius) heading +X.
inline std::vector<SplinePoint> QuarterCircle(float radius) {
  float h = radius * kQuarterArc;
  glm::vec3 start(0, 0, 0), end(radius, 0, radius);
  return {SplinePoint(SplinePoint::Type::Broken, start, start - glm::vec3(0, 0, h), start + glm::vec3(0, 0, h)),
          SplinePoint(SplinePoint::Type::Broken, end, end - glm::vec3(h, 0, 0), end + glm::vec3(h, 0, 0))};
}

}  // namespace Engine::Tests
