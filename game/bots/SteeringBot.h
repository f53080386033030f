#pragma once
// Plays the game with a scripted finger when nobody is at the screen: drags to start each level,
// then steers toward good material — the nearest good pickup or good door half ahead within reach —
// and sways gently when there is none.

#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Ref.h"

class DoorPickupBehaviour;
class LimbPickup;
class SplineChunkBehaviour;

class SteeringBot : public Engine::Component {
 public:
  /// Sways per second while nothing good is in reach.
  float swayFrequency = 0.4f;
  /// Sideways distance (m) of the sway to each side.
  float swayOffset = 0.6f;
  /// How far ahead (m) the bot looks for good material.
  float reach = 18.0f;
  /// Fastest sideways change (m/s) of the wanted offset.
  float steerSpeed = 6.0f;

  void Update() override;

 private:
  /// The good material on the current track, gathered once per track.
  void GatherTrack(SplineChunkBehaviour& start);

  Engine::Ref<SplineChunkBehaviour> _track;  // the start chunk the lists below were gathered for
  std::vector<Engine::Ref<LimbPickup>> _pickups;
  std::vector<Engine::Ref<DoorPickupBehaviour>> _doors;
  bool _pressed = false;
  double _runTime = 0;
  float _wanted = 0;
};
