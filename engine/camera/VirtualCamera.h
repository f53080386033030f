#pragma once
// A virtual camera: a pose the main camera can take. It is turned on and off by activating its game
// object (or enabling the component); among the active ones, the CameraBrain on the main camera
// shows the one with the highest Priority (on a tie, the one activated last).
//
// Each frame the brain asks every active virtual camera for its pose. With a Follow target the
// camera stands at the target plus followOffset (in the target's space, its heading only, or the
// world's); without one it stays where its transform is. With a LookAt target it turns to face the
// target plus lookAtOffset, with world up; without one it keeps its transform's rotation. The pose is
// written to the virtual camera's own transform.

#include <cstdint>
#include <glm/glm.hpp>

#include "engine/camera/CameraPose.h"
#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/core/Ref.h"

namespace Engine {

/// The space followOffset is given in.
enum class FollowSpace {
  Target,     // rotates with the target
  TargetYaw,  // turns with the target's heading only, world up kept
  World,
};

class VirtualCamera : public Component {
 public:
  /// Higher wins. Typical 10.
  int Priority = 10;
  /// Where the camera stands relative to its Follow target. Default: 2 up, 10 behind.
  glm::vec3 followOffset{0.0f, 2.0f, -10.0f};
  FollowSpace followSpace = FollowSpace::Target;
  /// Added to the LookAt target's position (world space).
  glm::vec3 lookAtOffset{0.0f};
  /// Seconds to close 99 % of the distance to the wanted position (0: at once).
  float positionDamping = 0.0f;
  /// Seconds to close 99 % of the turn to the wanted rotation (0: at once).
  float rotationDamping = 0.0f;
  /// Lens given to the main camera: vertical degrees, and half-height for orthographic cameras.
  float fieldOfView = 60.0f;
  float orthographicSize = 5.0f;

  /// The transform followed, or nullptr (also once its object is destroyed).
  Transform* Follow() const;
  void SetFollow(Transform* target);
  /// The transform looked at, or nullptr.
  Transform* LookAt() const;
  void SetLookAt(Transform* target);

  /// The pose as of the last update (the transform's pose and the lens before any update).
  CameraPose State() const;
  /// Moves toward the wanted pose by `deltaTime` seconds of damping; once per frame (later calls in
  /// the same frame do nothing). The first update after activation skips damping.
  void UpdateState(float deltaTime);
  /// Grows with every activation; the brain breaks priority ties with it.
  std::uint64_t activationStamp() const { return _activationStamp; }
  /// Live in some brain (it drives, or is blending into, the main camera).
  bool isLive() const { return _live; }

  void OnEnable() override;
  void OnDisable() override;
  void OnDestroy() override;

 private:
  friend class CameraBrain;
  // A damping factor kept for the damping and step it was worked out for (a fixed step and a
  // steady damping give the same factor every frame, so the power is taken once).
  struct KeptDamp {
    float damping = 0.0f;
    float dt = 0.0f;
    float factor = 1.0f;  // the factor of no damping
    float Factor(float newDamping, float newDt);
  };
  Ref<GameObject> _follow, _lookAt;
  KeptDamp _positionDamp, _rotationDamp;
  std::uint64_t _activationStamp = 0;
  std::uint64_t _updatedFrame = 0;
  bool _snap = true;
  bool _live = false;
};

}  // namespace Engine
