#pragma once
// The state of a spline at one percent: where it is, which way it runs and what it carries there.

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

namespace Engine {

struct SplineSample {
  glm::vec3 position{0.0f};
  /// Unit up direction, square to `forward` (the points' normals, interpolated).
  glm::vec3 up{0.0f, 1.0f, 0.0f};
  /// Unit direction of travel.
  glm::vec3 forward{0.0f, 0.0f, 1.0f};
  /// Unit direction to the right of travel: cross(up, forward).
  glm::vec3 right{1.0f, 0.0f, 0.0f};
  float size = 1.0f;
  glm::vec4 color{1.0f};
  /// Where along the spline, 0 at the first point and 1 at the end, proportional to arc length.
  double percent = 0.0;

  /// The orientation whose forward and up are this sample's.
  glm::quat rotation() const;
};

}  // namespace Engine
