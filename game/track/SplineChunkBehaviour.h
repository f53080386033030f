#pragma once
// A stretch of track: a chunk's own spline and what stands on it. Placing a chunk turns it to
// continue the track where it leaves off and appends its points to the track's.

#include <optional>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/core/Ref.h"
#include "engine/physics/BoxCollider.h"
#include "engine/spline/Spline.h"
#include "game/track/ChunkTemplate.h"

class SplineChunkBehaviour : public Engine::Component {
 public:
  ChunkTag Tag = ChunkTag::None;
  /// The chunk's own spline, on the chunk's root; its first point is the chunk's entry.
  Engine::Ref<Engine::Spline> Spline;
  int Difficulty = 1;

  /// Moves and turns this chunk so that its entry sits on the last of `points`, heading where that
  /// point's outgoing handle points, then appends its other points (world space) to `points`.
  /// Without a spline it logs "There is no spline on this Chunk!!" and returns false.
  virtual bool Place(std::vector<Engine::SplinePoint>& points);
};

/// The first chunk of every track; marks where the player starts.
class StartBehaviour : public SplineChunkBehaviour {
 public:
  Engine::Ref<Engine::GameObject> startposition;
};

/// The last chunk of every track: where the enemy waits and the player is parked for the fight.
/// Any trigger contact with it ends the run, and so does the player passing through its trigger
/// between two frames, however far it moved in one.
class EndBehaviour : public SplineChunkBehaviour {
 public:
  Engine::Ref<Engine::GameObject> EnemyPosition;
  Engine::Ref<Engine::GameObject> PlayerEndPosition;

  void OnTriggerEnter(Engine::Collider& other) override;
  /// Sweeps the player's collider from where it was last frame to where it is now through the trigger.
  void LateUpdate() override;

 private:
  std::optional<glm::vec3> _lastPlayerCentre;
  // The trigger box on this object, looked up again only once it is gone.
  Engine::Ref<Engine::BoxCollider> _trigger;
};

/// Whether the segment from `from` to `to`, thickened by `radius`, meets the box of half size
/// `halfSize` around the origin (all in the box's own space).
bool SegmentMeetsBox(const glm::vec3& from, const glm::vec3& to, const glm::vec3& halfSize, float radius);
