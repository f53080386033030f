#pragma once
// Cubic Bézier curves: p0 and p3 are the ends, p1 and p2 the handles.

#include <glm/glm.hpp>

namespace Engine::Bezier {

/// The point at parameter t in [0, 1].
glm::vec3 Position(const glm::vec3& p0, const glm::vec3& p1, const glm::vec3& p2, const glm::vec3& p3, float t);
/// The first derivative d/dt at t (its direction is the curve's heading).
glm::vec3 Derivative(const glm::vec3& p0, const glm::vec3& p1, const glm::vec3& p2, const glm::vec3& p3, float t);
/// A heading at t that is never zero while the four points are not all equal: where the
/// derivative vanishes (a handle on its end point) it falls back on the second derivative, then the chord.
glm::vec3 Heading(const glm::vec3& p0, const glm::vec3& p1, const glm::vec3& p2, const glm::vec3& p3, float t);

}  // namespace Engine::Bezier
