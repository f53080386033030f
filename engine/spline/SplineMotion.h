#pragma once
// How a spline user places an object from a sample: an offset in the sample's frame and which
// parts of the pose it writes.

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

#include "engine/spline/SplineSample.h"

namespace Engine {

class Transform;

struct SplineMotion {
  /// x: distance along the sample's right; y: height along its up. Default (0, 0).
  glm::vec2 offset{0.0f};
  /// Write the object's world position.
  bool applyPosition = true;
  /// Write the object's world rotation (the sample's forward and up).
  bool applyRotation = true;

  /// The sample's position moved by `offset` in its frame.
  glm::vec3 OffsetPosition(const SplineSample& sample) const {
    return sample.position + sample.right * offset.x + sample.up * offset.y;
  }
  /// Places `target` at the sample, as far as the apply flags allow.
  void Apply(const SplineSample& sample, Transform& target) const;
};

}  // namespace Engine
