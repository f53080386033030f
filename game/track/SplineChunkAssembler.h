#pragma once
// Lays a level's track: start chunk, the level's fixed chunks, random chunks by weighted difficulty,
// a turn after every few chunks, and the end chunk, all collected into one track spline. Only the
// chunks near the player are active: those farther ahead along the track than activeAhead, or
// farther behind than activeBehind, wait inactive (no frame work, no colliders) until the player
// comes near, so that a frame costs the same on a long track as on a short one. The end chunk is the
// exception: its floor, its walls and the enemy standing on it are live from the level's start.

#include <cstddef>
#include <memory>
#include <utility>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/spline/Spline.h"
#include "game/track/LevelCollection.h"
#include "game/track/SplineChunkBehaviour.h"

class SplineChunkAssembler : public Engine::Component {
 public:
  /// The track spline that receives every point.
  Engine::Ref<Engine::Spline> targetSpline;
  /// Node whose children are destroyed when a track is unloaded (the assembler's own node).
  Engine::Ref<Engine::GameObject> tempSplinesContainer;
  std::shared_ptr<::LevelCollection> LevelCollection;
  ChunkTemplateRef ChunkStart;
  ChunkTemplateRef ChunkEnd;
  ChunkTemplateRef ChunkTurnLeft;
  ChunkTemplateRef ChunkRight;
  /// Fixed or random chunks between two turns.
  int turnInterval = 2;
  /// How far (m, along the track) ahead of the player chunks are active; 0 or less keeps all active.
  float activeAhead = 120.0f;
  /// How far (m, along the track) behind the player chunks stay active.
  float activeBehind = 30.0f;

  /// Builds the track of the entry that serves level `index` and returns that entry. Raises
  /// std::out_of_range when no entry serves the index.
  const Level& SpawnLevel(int index);
  /// Unloads the current track and builds the track of `level`.
  void SpawnLevel(const Level& level);
  void SpawnFirstevel() { SpawnLevel(0); }
  /// Destroys the current track's chunks.
  void UnloadLevel();
  /// Activates the chunks near the player (and deactivates the others) as the player moves on.
  void Update() override;
  /// Activates exactly the chunks whose stretch of track lies within the active distances of the
  /// point `distance` metres along the track, in track order; the end chunk stays active throughout.
  void ActivateAround(float distance);
  /// The track distance (m) of `point`'s nearest spot, searched from the last one found.
  float TrackDistanceOf(const glm::vec3& point);

  // The current track's start and end chunks (named apart from the Start lifecycle hook).
  Engine::Ref<StartBehaviour> StartChunk;
  Engine::Ref<EndBehaviour> EndChunk;

  const std::vector<Engine::SplinePoint>& splinePoints() const { return _splinePoints; }
  const std::vector<Engine::Ref<SplineChunkBehaviour>>& createdChunks() const { return _createdChunks; }
  /// The chunks the window keeps active now, createdChunks()[first, last); the end chunk (the last
  /// one) is active besides them.
  std::pair<std::size_t, std::size_t> activeChunks() const { return {_activeFirst, _activeLast}; }
  float randomTurnDirection() const { return _randomTurnDirection; }
  ChunkTag lastUsedTag() const { return _lastUsedTag; }
  int chunkCount() const { return _chunkCount; }

 private:
  void SpawnRandomChunks(const Level& level);
  void AddTurn();
  void CountChunk();
  /// `alwaysLive`: the chunk stays active wherever the window stands (the finish).
  SplineChunkBehaviour& InstantiateChunk(const ChunkTemplate& chunkTemplate, bool alwaysLive = false);
  void MeasureTrack();

  std::vector<Engine::SplinePoint> _splinePoints;
  std::vector<Engine::Ref<SplineChunkBehaviour>> _createdChunks;
  float _randomTurnDirection = 0;
  ChunkTag _lastUsedTag = ChunkTag::None;
  int _chunkCount = 0;
  // Along the track (sums of the straight spans between its points): each point's distance, and
  // each created chunk's entry and exit point.
  std::vector<float> _pointDistance;
  std::vector<std::pair<std::size_t, std::size_t>> _chunkPoints;
  std::vector<float> _chunkFrom, _chunkTo;
  std::size_t _activeFirst = 0, _activeLast = 0;  // the active chunks, [first, last)
  std::size_t _nearSegment = 0;                   // where TrackDistanceOf last found its point
  static constexpr std::size_t kNone = static_cast<std::size_t>(-1);
  std::size_t _alwaysLive = kNone;  // the chunk the window never puts to wait
};
