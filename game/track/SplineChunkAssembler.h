#pragma once
// Lays a level's track: start chunk, the level's fixed chunks, random chunks by weighted difficulty,
// a turn after every few chunks, and the end chunk, all collected into one track spline.

#include <memory>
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

  /// Builds the track of the entry that serves level `index` and returns that entry. Raises
  /// std::out_of_range when no entry serves the index.
  const Level& SpawnLevel(int index);
  /// Unloads the current track and builds the track of `level`.
  void SpawnLevel(const Level& level);
  void SpawnFirstevel() { SpawnLevel(0); }
  /// Destroys the current track's chunks.
  void UnloadLevel();

  // The current track's start and end chunks (named apart from the Start lifecycle hook).
  Engine::Ref<StartBehaviour> StartChunk;
  Engine::Ref<EndBehaviour> EndChunk;

  const std::vector<Engine::SplinePoint>& splinePoints() const { return _splinePoints; }
  const std::vector<Engine::Ref<SplineChunkBehaviour>>& createdChunks() const { return _createdChunks; }
  float randomTurnDirection() const { return _randomTurnDirection; }
  ChunkTag lastUsedTag() const { return _lastUsedTag; }
  int chunkCount() const { return _chunkCount; }

 private:
  void SpawnRandomChunks(const Level& level);
  void AddTurn();
  void CountChunk();
  SplineChunkBehaviour& InstantiateChunk(const ChunkTemplate& chunkTemplate);

  std::vector<Engine::SplinePoint> _splinePoints;
  std::vector<Engine::Ref<SplineChunkBehaviour>> _createdChunks;
  float _randomTurnDirection = 0;
  ChunkTag _lastUsedTag = ChunkTag::None;
  int _chunkCount = 0;
};
