#include "engine/spline/Bezier.h"

namespace Engine::Bezier {

glm::vec3 Position(const glm::vec3& p0, const glm::vec3& p1, const glm::vec3& p2, const glm::vec3& p3, float t) {
  float u = 1.0f - t;
  return u * u * u * p0 + 3.0f * u * u * t * p1 + 3.0f * u * t * t * p2 + t * t * t * p3;
}

glm::vec3 Derivative(const glm::vec3& p0, const glm::vec3& p1, const glm::vec3& p2, const glm::vec3& p3, float t) {
  float u = 1.0f - t;
  return 3.0f * u * u * (p1 - p0) + 6.0f * u * t * (p2 - p1) + 3.0f * t * t * (p3 - p2);
}

glm::vec3 Heading(const glm::vec3& p0, const glm::vec3& p1, const glm::vec3& p2, const glm::vec3& p3, float t) {
  constexpr float kTiny = 1e-12f;
  glm::vec3 d = Derivative(p0, p1, p2, p3, t);
  if (glm::dot(d, d) > kTiny) return d;
  // Second derivative: the direction in which the curve leaves a point whose handle sits on it.
  glm::vec3 dd = 6.0f * (1.0f - t) * (p2 - 2.0f * p1 + p0) + 6.0f * t * (p3 - 2.0f * p2 + p1);
  // Near the end the curve arrives against the second derivative, so it is turned round there.
  if (glm::dot(dd, dd) > kTiny) return t > 0.5f ? -dd : dd;
  return p3 - p0;
}

}  // namespace Engine::Bezier
