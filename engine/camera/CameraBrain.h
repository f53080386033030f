#pragma once
// Put on the main camera's object (next to its Camera): each frame it makes the main camera take the
// pose and lens of the live virtual camera — the active VirtualCamera with the highest Priority, the
// one activated last on a tie. When the live camera changes it blends from what was shown to the new
// camera over `defaultBlend` seconds, eased by `blendEase` (in-out). With no active virtual camera
// the camera stays where it was left.
//
// It works in LateUpdate, after Update, routines and tweens have moved the targets; targets moved in
// the LateUpdate of a component made after the brain are seen a frame late.

#include <vector>

#include "engine/camera/CameraPose.h"
#include "engine/camera/VirtualCamera.h"
#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/tween/Ease.h"

namespace Engine {

class Camera;

class CameraBrain : public Component {
 public:
  /// Seconds of a blend between two virtual cameras; 0 cuts. Default 0.5.
  float defaultBlend = 0.5f;
  Ease blendEase = Ease::InOutQuad;
  /// Blend and damp with the unscaled clock instead of game time.
  bool ignoreTimeScale = false;

  /// The virtual camera shown (or blended into), or nullptr.
  VirtualCamera* ActiveVirtualCamera() const { return _live.Get(); }
  bool IsBlending() const { return _blending; }
  /// The pose given to the camera last frame.
  const CameraPose& output() const { return _output; }

  /// Chooses the live camera, advances the blend by `deltaTime` and places the camera.
  void ManualUpdate(float deltaTime);
  void LateUpdate() override;
  void OnDisable() override;

 private:
  VirtualCamera* ChooseLive() const;
  void Apply(const CameraPose& pose);

  std::vector<VirtualCamera*> _updating;  // the cameras ManualUpdate updates, kept between frames
  Ref<VirtualCamera> _live;
  Ref<VirtualCamera> _blendFrom;  // still updated while it stays active
  CameraPose _blendFromPose;
  CameraPose _output;
  double _blendElapsed = 0;
  bool _blending = false;
  bool _hasOutput = false;
  bool _switchedThisFrame = false;
};

}  // namespace Engine
