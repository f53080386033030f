#include "engine/spline/SplinePoint.h"

namespace Engine {
namespace {

// The handle opposite `moved` for a smooth point: on the line through the point, keeping its own
// length for the free type and mirroring the moved one for the mirrored type.
glm::vec3 Opposite(SplinePoint::Type type, const glm::vec3& point, const glm::vec3& moved, const glm::vec3& other) {
  glm::vec3 arm = point - moved;
  if (type == SplinePoint::Type::SmoothMirrored) return point + arm;
  float armLength = glm::length(arm);
  if (armLength < 1e-9f) return other;
  return point + arm / armLength * glm::length(other - point);
}

}  // namespace

void SplinePoint::SetTangentPosition(const glm::vec3& handle) {
  tangent = handle;
  if (type != Type::Broken) tangent2 = Opposite(type, position, tangent, tangent2);
}

void SplinePoint::SetTangent2Position(const glm::vec3& handle) {
  tangent2 = handle;
  if (type != Type::Broken) tangent = Opposite(type, position, tangent2, tangent);
}

void SplinePoint::SetPosition(const glm::vec3& at) {
  glm::vec3 delta = at - position;
  position = at;
  tangent += delta;
  tangent2 += delta;
}

}  // namespace Engine
