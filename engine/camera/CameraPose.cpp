/*
 * Blends two camera poses field by field; `t` is not clamped here.
 */
#include "engine/camera/CameraPose.h"

namespace Engine {

CameraPose LerpPose(const CameraPose& a, const CameraPose& b, float t) {
  CameraPose out;
  out.position = a.position + (b.position - a.position) * t;
  // A quaternion and its negation are the same rotation; the sign nearer to `a` gives the shorter
  // arc.
  const glm::quat to = glm::dot(a.rotation, b.rotation) < 0.0f ? -b.rotation : b.rotation;
  out.rotation = glm::normalize(glm::slerp(a.rotation, to, t));
  out.fieldOfView = a.fieldOfView + (b.fieldOfView - a.fieldOfView) * t;
  out.orthographicSize = a.orthographicSize + (b.orthographicSize - a.orthographicSize) * t;
  return out;
}

}  // namespace Engine
