/*
 * Finds the entry for a level index and groups the chunk templates by difficulty on first demand.
 */
#include "game/track/LevelCollection.h"

const std::map<int, std::vector<ChunkTemplateRef>>& LevelCollection::ChunkListByLevel() {
  if (_chunkListByLevel.empty()) SortChunks();
  return _chunkListByLevel;
}

void LevelCollection::SortChunks() {
  // A filled index is kept, so later additions to ChunkList do not reach it.
  if (!_chunkListByLevel.empty()) return;
  for (const ChunkTemplateRef& chunk : ChunkList) _chunkListByLevel[chunk->Difficulty].push_back(chunk);
}

const Level* LevelCollection::SelectLevel(int index) const {
  int sum = 0;
  for (const Level& level : Levels) {
    if (sum >= index) return &level;
    sum += level.numberOfLevels;
  }
  // SplineChunkAssembler::SpawnLevel turns this null into std::out_of_range.
  return nullptr;
}
