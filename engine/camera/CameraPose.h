#pragma once
// Where a camera stands and what its lens shows: what virtual cameras ask for and the brain blends.

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

namespace Engine {

struct CameraPose {
  glm::vec3 position{0.0f};
  glm::quat rotation{1.0f, 0.0f, 0.0f, 0.0f};
  /// Vertical field of view in degrees (perspective cameras).
  float fieldOfView = 60.0f;
  /// Half the view's height in world units (orthographic cameras).
  float orthographicSize = 5.0f;
};

/// `a` at t = 0, `b` at t = 1: positions and lenses straight, rotations along the shortest arc.
CameraPose LerpPose(const CameraPose& a, const CameraPose& b, float t);

}  // namespace Engine
