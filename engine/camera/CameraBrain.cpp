/*
 * Drives this object's transform and Camera from the registered virtual cameras. Each ManualUpdate
 * lets the active ones move, picks the live one, starts or advances a blend, and applies the
 * result. The moves must come first, because State() only reports what they wrote. The last
 * applied pose is kept as the start of the next blend, so a switch during a blend continues from
 * what is shown.
 */
#include "engine/camera/CameraBrain.h"

#include "engine/camera/Camera.h"
#include "engine/camera/CameraRegistry.h"
#include "engine/core/GameObject.h"
#include "engine/core/Runtime.h"

namespace Engine {

VirtualCamera* CameraBrain::ChooseLive() const {
  auto* registry = gameObject().scene().runtime().FindService<CameraRegistry>();
  if (!registry) return nullptr;
  VirtualCamera* best = nullptr;
  for (VirtualCamera* v : registry->virtualCameras()) {
    if (!v->isActiveAndEnabled()) continue;
    // At equal Priority the larger stamp wins: of two cameras at 10 with stamps 3 and 7, the one
    // with 7 is chosen.
    if (!best || v->Priority > best->Priority ||
        (v->Priority == best->Priority && v->activationStamp() > best->activationStamp()))
      best = v;
  }
  return best;
}

void CameraBrain::LateUpdate() {
  const Clock& clock = gameObject().scene().runtime().clock();
  ManualUpdate(static_cast<float>(ignoreTimeScale ? clock.unscaledDeltaTime() : clock.deltaTime()));
}

// The last output is kept, so a brain enabled again with a positive defaultBlend blends from the
// pose it last applied instead of cutting.
void CameraBrain::OnDisable() {
  if (VirtualCamera* live = _live.Get()) live->_live = false;
  _live.Reset();
  _blendFrom.Reset();
  _blending = false;
}

void CameraBrain::ManualUpdate(float deltaTime) {
  if (auto* registry = gameObject().scene().runtime().FindService<CameraRegistry>()) {
    // Copied (into a kept buffer, so that a frame allocates nothing): an update never changes
    // activation, but stay safe against it.
    std::vector<VirtualCamera*> cameras = std::move(_updating);
    cameras.assign(registry->virtualCameras().begin(), registry->virtualCameras().end());
    for (VirtualCamera* v : cameras)
      if (v->isActiveAndEnabled()) v->UpdateState(deltaTime);
    _updating = std::move(cameras);
  }

  VirtualCamera* best = ChooseLive();
  VirtualCamera* previous = _live.Get();
  if (best != previous) {
    if (previous) previous->_live = false;
    if (best) best->_live = true;
    if (best && _hasOutput && defaultBlend > 0.0f) {
      // From the previous camera while it keeps running; from what is shown after a blend or when it went away.
      _blendFrom.Reset(!_blending && previous && previous->isActiveAndEnabled() ? previous : nullptr);
      // Stays the fixed start when _blendFrom is empty; otherwise it is refreshed below for as
      // long as the old camera is active.
      _blendFromPose = _output;
      _blendElapsed = 0;
      _blending = true;
    } else {
      _blending = false;
    }
    _live.Reset(best);
    if (best) _switchedThisFrame = true;
  }
  if (!best) {
    _blending = false;
    return;
  }

  CameraPose pose = best->State();
  if (_blending) {
    // The switch frame stays at t = 0. With a 0.5 s blend and 0.1 s steps, the following frame has
    // t = 0.2.
    if (!_switchedThisFrame) _blendElapsed += deltaTime;
    if (VirtualCamera* from = _blendFrom.Get(); from && from->isActiveAndEnabled()) _blendFromPose = from->State();
    const float t = static_cast<float>(_blendElapsed / defaultBlend);
    // The small tolerance ends the blend even when the summed steps round to just under the full
    // duration.
    if (t >= 1.0f - 1e-6f) {
      _blending = false;
      _blendFrom.Reset();
    } else {
      pose = LerpPose(_blendFromPose, pose, EaseValue(blendEase, t));
    }
  }
  _switchedThisFrame = false;
  Apply(pose);
}

void CameraBrain::Apply(const CameraPose& pose) {
  _output = pose;
  _hasOutput = true;
  transform().SetPositionAndRotation(pose.position, pose.rotation);
  if (Camera* camera = gameObject().GetComponent<Camera>()) {
    camera->fieldOfView = pose.fieldOfView;
    camera->orthographicSize = pose.orthographicSize;
  }
}

}  // namespace Engine
