#include "game/track/SplineChunkAssembler.h"

#include <algorithm>
#include <stdexcept>
#include <string>

#include "engine/core/Runtime.h"
#include "engine/core/Scene.h"
#include "engine/random/Random.h"
#include "engine/random/RandomElement.h"
#include "game/core/IGameRegistry.h"

const Level& SplineChunkAssembler::SpawnLevel(int index) {
  if (!LevelCollection) throw std::logic_error("SplineChunkAssembler: no level catalogue");
  const Level* level = LevelCollection->SelectLevel(index);
  if (!level) throw std::out_of_range("SplineChunkAssembler: no level entry serves index " + std::to_string(index));
  SpawnLevel(*level);
  return *level;
}

void SplineChunkAssembler::SpawnLevel(const Level& level) {
  UnloadLevel();
  // The chunks wake when the whole track is laid and its far chunks are put to wait, so that those
  // wake (and enable their colliders) only when the player comes near.
  Engine::Scene::BuildScope build(gameObject().scene());
  _splinePoints.clear();
  _createdChunks.clear();
  _chunkPoints.clear();
  _activeLast = 0;
  // The track starts at the world origin heading along +Z.
  _splinePoints.emplace_back(Engine::SplinePoint::Type::Broken, glm::vec3(0, 0, 0), glm::vec3(0, 0, -1),
                             glm::vec3(0, 0, 1));
  _pointDistance.assign(1, 0.0f);
  StartChunk = dynamic_cast<StartBehaviour*>(&InstantiateChunk(*ChunkStart));
  if (!StartChunk) throw std::runtime_error("SplineChunkAssembler: the start chunk has no StartBehaviour");
  _chunkCount = 0;
  for (const ChunkTemplateRef& fixed : level.fixedChunks) {
    InstantiateChunk(*fixed);
    CountChunk();
  }
  if (!level.RandomPoolDifficulties.empty()) SpawnRandomChunks(level);
  // The finish stands from the start, however far it lies: the enemy waits on its floor and the
  // walls stand ready while the player is still far away.
  EndChunk = dynamic_cast<EndBehaviour*>(&InstantiateChunk(*ChunkEnd, true));
  if (!EndChunk) throw std::runtime_error("SplineChunkAssembler: the end chunk has no EndBehaviour");
  Engine::Spline& track = *targetSpline;
  track.RefreshTransform();
  track.SetPoints(_splinePoints, Engine::Spline::Space::World);
  track.RebuildImmediate();
  MeasureTrack();
  ActivateAround(0.0f);
}

void SplineChunkAssembler::MeasureTrack() {
  _chunkFrom.clear();
  _chunkTo.clear();
  for (auto [entry, exit] : _chunkPoints) {
    _chunkFrom.push_back(_pointDistance[entry]);
    _chunkTo.push_back(_pointDistance[exit]);
  }
  // The chunks made active (see InstantiateChunk) are [0, _activeLast); the first window settles
  // which of them wait.
  _activeFirst = 0;
  _nearSegment = 0;
}

void SplineChunkAssembler::ActivateAround(float distance) {
  const std::size_t count = std::min(_chunkFrom.size(), _createdChunks.size());
  std::size_t first = 0, last = count;
  if (activeAhead > 0) {
    // Chunks lie in track order, so both ends of the window are found by bisection.
    first = static_cast<std::size_t>(std::lower_bound(_chunkTo.begin(), _chunkTo.end(), distance - activeBehind) -
                                     _chunkTo.begin());
    last = static_cast<std::size_t>(std::upper_bound(_chunkFrom.begin(), _chunkFrom.end(), distance + activeAhead) -
                                    _chunkFrom.begin());
    first = std::min(first, count);
    last = std::clamp(last, first, count);
  }
  if (first == _activeFirst && last == _activeLast) return;
  const std::size_t from = std::min(first, _activeFirst), to = std::max(last, _activeLast);
  auto inWindow = [](std::size_t i, std::size_t a, std::size_t b) { return a <= i && i < b; };
  for (std::size_t i = from; i < to; ++i)
    if (inWindow(i, _activeFirst, _activeLast) && !inWindow(i, first, last) && i != _alwaysLive)
      if (SplineChunkBehaviour* chunk = _createdChunks[i].Get()) chunk->gameObject().SetActive(false);
  for (std::size_t i = from; i < to; ++i)
    if (!inWindow(i, _activeFirst, _activeLast) && inWindow(i, first, last))
      if (SplineChunkBehaviour* chunk = _createdChunks[i].Get()) chunk->gameObject().SetActive(true);
  _activeFirst = first;
  _activeLast = last;
}

float SplineChunkAssembler::TrackDistanceOf(const glm::vec3& point) {
  const std::size_t n = _splinePoints.size();
  if (n < 2) return 0.0f;
  // Where the point falls on the span from point k to k + 1 (0 at k, 1 at k + 1).
  auto along = [&](std::size_t k) {
    const glm::vec3 span = _splinePoints[k + 1].position - _splinePoints[k].position;
    const float length2 = glm::dot(span, span);
    return length2 > 0 ? glm::dot(point - _splinePoints[k].position, span) / length2 : 0.0f;
  };
  std::size_t k = std::min(_nearSegment, n - 2);
  float t = along(k);
  // Walk on (or back) span by span; a point outside a corner lies beyond one span and before the
  // next, and stays at the corner.
  while (t > 1.0f && k + 2 < n) {
    t = along(++k);
    if (t < 0.0f) t = 0.0f;
  }
  while (t < 0.0f && k > 0) {
    t = along(--k);
    if (t > 1.0f) t = 1.0f;
  }
  _nearSegment = k;
  t = std::clamp(t, 0.0f, 1.0f);
  return _pointDistance[k] + t * (_pointDistance[k + 1] - _pointDistance[k]);
}

void SplineChunkAssembler::Update() {
  if (_createdChunks.empty()) return;
  if (const IPlayer* player = IGameRegistry::FindPlayer()) ActivateAround(TrackDistanceOf(player->root().position()));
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

SplineChunkBehaviour& SplineChunkAssembler::InstantiateChunk(const ChunkTemplate& chunkTemplate, bool alwaysLive) {
  Engine::GameObject& made =
      Engine::Instantiate(chunkTemplate.prefab, glm::vec3(0), glm::quat(1, 0, 0, 0), &transform());
  auto* chunk = made.GetComponent<SplineChunkBehaviour>();
  if (!chunk) throw std::runtime_error("Chunk template \"" + chunkTemplate.name + "\" has no SplineChunkBehaviour");
  _createdChunks.emplace_back(chunk);
  const std::size_t entry = _splinePoints.size() - 1;
  if (!chunk->Place(_splinePoints))
    throw std::runtime_error("Chunk template \"" + chunkTemplate.name + "\" cannot be placed");
  _lastUsedTag = chunk->Tag;
  _chunkPoints.emplace_back(entry, _splinePoints.size() - 1);
  for (std::size_t i = _pointDistance.size(); i < _splinePoints.size(); ++i)
    _pointDistance.push_back(_pointDistance[i - 1] +
                             glm::length(_splinePoints[i].position - _splinePoints[i - 1].position));
  // A chunk that starts beyond the first window waits from the start: put to wait now, while its
  // objects are in the cache, rather than in a walk over the whole track once it is laid. Those
  // after it start farther still, so the chunks made active stay the first ones.
  if (alwaysLive) _alwaysLive = _createdChunks.size() - 1;
  if (activeAhead > 0 && _activeLast + 1 == _createdChunks.size() && _pointDistance[entry] <= activeAhead)
    ++_activeLast;
  else if (activeAhead > 0 && !alwaysLive)
    made.SetActive(false);
  else
    _activeLast = _createdChunks.size();
  return *chunk;
}

void SplineChunkAssembler::UnloadLevel() {
  if (Engine::GameObject* container = tempSplinesContainer.Get()) {
    auto children = container->transform().children();
    for (auto it = children.rbegin(); it != children.rend(); ++it) Engine::Destroy(&(*it)->gameObject());
  }
  _createdChunks.clear();
  _chunkPoints.clear();
  _chunkFrom.clear();
  _chunkTo.clear();
  _activeFirst = _activeLast = 0;
  _alwaysLive = kNone;
}
