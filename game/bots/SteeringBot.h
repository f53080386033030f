#pragma once
// Plays the game with a scripted finger when nobody is at the screen: drags to start each level,
// then steers toward good material — the nearest good pickup or good door half ahead within reach —
// and sways gently when there is none.

#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Ref.h"

class DoorPickupBehaviour;
class LimbPickup;
class SplineChunkAssembler;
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
  /// Pickups and doors of one chunk (or of no chunk), in scene order.
  struct Material {
    std::vector<Engine::Ref<LimbPickup>> pickups;
    std::vector<Engine::Ref<DoorPickupBehaviour>> doors;
  };

  /// The material on the current track, gathered once per track and grouped by chunk.
  void GatherTrack(const SplineChunkAssembler& track);
  /// The groups whose material may be active now, in scene order: those of no chunk, and the
  /// chunks the track keeps active (a waiting chunk's material is inactive, so skipping it changes
  /// nothing but the cost, which then does not grow with the track).
  void CollectLive(const SplineChunkAssembler& track);

  Engine::Ref<SplineChunkBehaviour> _track;  // the start chunk the lists below were gathered for
  Material _before, _after;                  // on no chunk: ahead of the chunks in scene order, after them
  std::vector<Material> _byChunk;            // per created chunk
  std::vector<const Material*> _live;        // of this frame
  bool _pressed = false;
  double _runTime = 0;
  float _wanted = 0;
};
