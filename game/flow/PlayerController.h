#pragma once
// Sideways steering: the change of the pointer's x since the previous frame moves the follower's
// sideways offset within ±maxPosX; the first drag starts the run.

#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/spline/SplineFollower.h"
#include "game/core/IPlayer.h"

class PlayerController : public Engine::Component, public IPlayerSteering {
 public:
  /// Offset change per full screen width of drag (track units per screen width).
  float Speed = 4.0f;
  /// Half-width of the steerable band.
  float maxPosX = 2.0f;
  Engine::Ref<Engine::SplineFollower> SplineFollower;
  /// Pointer x of the previous sample, as a fraction of the screen width.
  float previousMousePos = 0;
  float debugDelta = 0;
  float debugX = 0;

  /// Forgets the drag and centres the follower (its height kept).
  void Reset();
  void Update() override;
};
