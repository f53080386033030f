#include "game/track/SplineChunkAssembler.h"

#include <stdexcept>
#include <string>

#include "engine/core/Runtime.h"
#include "engine/random/Random.h"
#include "engine/random/RandomElement.h"

const Level& SplineChunkAssembler::SpawnLevel(int index) {
  if (!LevelCollection) throw std::logic_error("SplineChunkAssembler: no level catalogue");
  const Level* level = LevelCollection->SelectLevel(index);
  if (!level) throw std::out_of_range("SplineChunkAssembler: no level entry serves index " + std::to_string(index));
  SpawnLevel(*level);
  return *level;
}

void SplineChunkAssembler::SpawnLevel(const Level& level) {
  UnloadLevel();
  _splinePoints.clear();
  _createdChunks.clear();
  // The track starts at the world origin heading along +Z.
  _splinePoints.emplace_back(Engine::SplinePoint::Type::Broken, glm::vec3(0, 0, 0), glm::vec3(0, 0, -1),
                             glm::vec3(0, 0, 1));
  StartChunk = dynamic_cast<StartBehaviour*>(&InstantiateChunk(*ChunkStart));
  if (!StartChunk) throw std::runtime_error("SplineChunkAssembler: the start chunk has no StartBehaviour");
  _chunkCount = 0;
  for (const ChunkTemplateRef& fixed : level.fixedChunks) {
    InstantiateChunk(*fixed);
    CountChunk();
  }
  if (!level.RandomPoolDifficulties.empty()) SpawnRandomChunks(level);
  EndChunk = dynamic_cast<EndBehaviour*>(&InstantiateChunk(*ChunkEnd));
  if (!EndChunk) throw std::runtime_error("SplineChunkAssembler: the end chunk has no EndBehaviour");
  Engine::Spline& track = *targetSpline;
  track.RefreshTransform();
  track.SetPoints(_splinePoints, Engine::Spline::Space::World);
  track.RebuildImmediate();
}

void SplineChunkAssembler::CountChunk() {
  if (++_chunkCount >= turnInterval) {
    _chunkCount = 0;
    AddTurn();
  }
}

void SplineChunkAssembler::SpawnRandomChunks(const Level& level) {
  auto& byDifficulty = LevelCollection->ChunkListByLevel();
  for (int i = 0; i < level.numberOfSpawnedChunk; ++i) {
    const int difficulty = level.GetRandomDifficulty();
    std::vector<ChunkTemplateRef> candidates;
    if (auto it = byDifficulty.find(difficulty); it != byDifficulty.end())
      for (const ChunkTemplateRef& chunk : it->second)
        if (chunk->Tag != _lastUsedTag) candidates.push_back(chunk);
    if (candidates.empty())
      throw std::runtime_error("SplineChunkAssembler: no chunk of difficulty " + std::to_string(difficulty) +
                               " may follow a chunk tagged " + std::to_string(static_cast<int>(_lastUsedTag)));
    InstantiateChunk(*Engine::RandomElement(candidates));
    CountChunk();
  }
}

void SplineChunkAssembler::AddTurn() {
  if (_randomTurnDirection == 0) _randomTurnDirection = Engine::Random::Range(-1.0f, 1.0f) >= 0 ? 1.0f : -1.0f;
  InstantiateChunk(_randomTurnDirection < 0 ? *ChunkRight : *ChunkTurnLeft);
  _randomTurnDirection = -_randomTurnDirection;
}

SplineChunkBehaviour& SplineChunkAssembler::InstantiateChunk(const ChunkTemplate& chunkTemplate) {
  Engine::GameObject& made = Engine::Instantiate(chunkTemplate.prefab, glm::vec3(0), glm::quat(1, 0, 0, 0),
                                                 &transform());
  auto* chunk = made.GetComponent<SplineChunkBehaviour>();
  if (!chunk) throw std::runtime_error("Chunk template \"" + chunkTemplate.name + "\" has no SplineChunkBehaviour");
  _createdChunks.emplace_back(chunk);
  if (!chunk->Place(_splinePoints))
    throw std::runtime_error("Chunk template \"" + chunkTemplate.name + "\" cannot be placed");
  _lastUsedTag = chunk->Tag;
  return *chunk;
}

void SplineChunkAssembler::UnloadLevel() {
  if (Engine::GameObject* container = tempSplinesContainer.Get()) {
    auto children = container->transform().children();
    for (auto it = children.rbegin(); it != children.rend(); ++it) Engine::Destroy(&(*it)->gameObject());
  }
  _createdChunks.clear();
}
