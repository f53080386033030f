#pragma once
// One control point of a spline: where the curve passes, and the two handles that shape it.

#include <glm/glm.hpp>

namespace Engine {

struct SplinePoint {
  enum class Type {
    /// Handles mirror each other through the point, so the curve has no kink there.
    SmoothMirrored,
    /// Handles stay on one line through the point but keep their own lengths.
    SmoothFree,
    /// Handles move independently; the curve may turn sharply at the point.
    Broken,
  };

  Type type = Type::SmoothMirrored;
  glm::vec3 position{0.0f};
  glm::vec4 color{1.0f};
  /// The curve's up direction at this point; usually (0, 1, 0).
  glm::vec3 normal{0.0f, 1.0f, 0.0f};
  /// Width factor carried along the curve; usually 1.
  float size = 1.0f;
  /// Incoming handle, as a position in the same space as `position`.
  glm::vec3 tangent{0.0f};
  /// Outgoing handle, as a position in the same space as `position`.
  glm::vec3 tangent2{0.0f};

  SplinePoint() = default;
  /// A point with both handles on the point itself (straight segments on either side).
  explicit SplinePoint(const glm::vec3& at) : position(at), tangent(at), tangent2(at) {}
  SplinePoint(Type pointType, const glm::vec3& at, const glm::vec3& in, const glm::vec3& out)
      : type(pointType), position(at), tangent(in), tangent2(out) {}

  /// Moves the incoming handle; a smooth point turns (and for the mirrored type sizes) the outgoing one to match.
  void SetTangentPosition(const glm::vec3& handle);
  /// Moves the outgoing handle; a smooth point turns (and for the mirrored type sizes) the incoming one to match.
  void SetTangent2Position(const glm::vec3& handle);
  /// Moves the point and both handles together.
  void SetPosition(const glm::vec3& at);
};

}  // namespace Engine
