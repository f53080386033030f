/*
 * Moves a camera's transform toward a pose derived from its targets and reports that pose together
 * with the lens. UpdateState works out the position first and then aims from it, damping both
 * unless the camera has just been enabled. Enabling registers the camera and arms that snap. State
 * only reads the transform back, so it shows the frame's pose only after UpdateState.
 */
#include "engine/camera/VirtualCamera.h"

#include <cmath>

#include "engine/camera/CameraRegistry.h"
#include "engine/core/Runtime.h"

namespace Engine {
namespace {

// Damping: the share of the remaining gap closed in `dt` seconds, 99 % in `damping` seconds.
float DampFactor(float damping, float dt) {
  if (damping <= 0.0f || dt <= 0.0f) return 1.0f;
  // Exponential in time, so the result does not depend on how the time is cut up: with damping 1,
  // a 0.5 s step closes 0.9 of the gap, and two of them leave 0.1 * 0.1 = 0.01.
  return 1.0f - std::pow(0.01f, dt / damping);
}

glm::quat Heading(const glm::quat& rotation) {
  glm::vec3 forward = rotation * glm::vec3(0, 0, 1);
  forward.y = 0;
  // A target facing straight up or down has no heading, and a near-zero vector cannot be
  // normalized reliably, so no turn is used.
  if (glm::dot(forward, forward) < 1e-12f) return glm::quat(1, 0, 0, 0);
  return glm::quatLookAtLH(glm::normalize(forward), glm::vec3(0, 1, 0));
}

}  // namespace

float VirtualCamera::KeptDamp::Factor(float newDamping, float newDt) {
  // Equal floats give the same factor bits (±0 both mean no damping, a NaN never matches).
  if (newDamping != damping || newDt != dt) {
    damping = newDamping;
    dt = newDt;
    factor = DampFactor(newDamping, newDt);
  }
  return factor;
}

Transform* VirtualCamera::Follow() const { return _follow ? &_follow->transform() : nullptr; }
void VirtualCamera::SetFollow(Transform* target) { _follow.Reset(target ? &target->gameObject() : nullptr); }
Transform* VirtualCamera::LookAt() const { return _lookAt ? &_lookAt->transform() : nullptr; }
void VirtualCamera::SetLookAt(Transform* target) { _lookAt.Reset(target ? &target->gameObject() : nullptr); }

CameraPose VirtualCamera::State() const {
  CameraPose pose;
  pose.position = transform().position();
  pose.rotation = transform().rotation();
  pose.fieldOfView = fieldOfView;
  pose.orthographicSize = orthographicSize;
  return pose;
}

void VirtualCamera::UpdateState(float deltaTime) {
  const std::uint64_t frame = gameObject().scene().runtime().clock().frameCount();
  // A pending snap gets past the frame check, so a camera enabled again in a frame it was already
  // updated in still jumps to its target.
  if (frame == _updatedFrame && !_snap) return;
  _updatedFrame = frame;
  Transform& self = transform();

  glm::vec3 position = self.position();
  if (Transform* target = Follow()) {
    glm::vec3 offset = followOffset;
    if (followSpace == FollowSpace::Target)
      offset = target->rotation() * offset;
    else if (followSpace == FollowSpace::TargetYaw)
      offset = Heading(target->rotation()) * offset;
    const glm::vec3 wanted = target->position() + offset;
    position = _snap ? wanted : position + (wanted - position) * _positionDamp.Factor(positionDamping, deltaTime);
  }
  glm::quat rotation = self.rotation();
  if (Transform* target = LookAt()) {
    // Measured from the new position, not from the transform's old one, which is overwritten only
    // at the end.
    const glm::vec3 toward = target->position() + lookAtOffset - position;
    // A target on top of the camera gives no direction, so the rotation is kept.
    if (glm::dot(toward, toward) > 1e-12f) {
      const glm::vec3 dir = glm::normalize(toward);
      // Looking straight up or down: any up works but world up.
      const glm::vec3 up = std::abs(dir.y) > 0.9999f ? rotation * glm::vec3(0, 0, 1) : glm::vec3(0, 1, 0);
      glm::quat wanted = glm::quatLookAtLH(dir, up);
      if (glm::dot(wanted, rotation) < 0.0f) wanted = -wanted;
      rotation = _snap ? wanted
                       : glm::normalize(glm::slerp(rotation, wanted, _rotationDamp.Factor(rotationDamping, deltaTime)));
    }
  }
  _snap = false;
  self.SetPositionAndRotation(position, rotation);
}

void VirtualCamera::OnEnable() {
  _activationStamp = gameObject().scene().runtime().Service<CameraRegistry>().Add(*this);
  _snap = true;
}

void VirtualCamera::OnDisable() {
  if (auto* registry = gameObject().scene().runtime().FindService<CameraRegistry>()) registry->Remove(*this);
}

void VirtualCamera::OnDestroy() { OnDisable(); }

}  // namespace Engine
