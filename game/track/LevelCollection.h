#pragma once
// The level catalogue: the levels in play order and the chunk templates random stretches draw from.

#include <map>
#include <vector>

#include "game/track/ChunkTemplate.h"
#include "game/track/Level.h"

class LevelCollection {
 public:
  std::vector<Level> Levels;
  /// Every chunk random track sections may use; a template listed twice is twice as likely.
  std::vector<ChunkTemplateRef> ChunkList;
  /// Kept with the catalogue; nothing in the game reads it.
  std::vector<ChunkTemplateRef> ForcedChunks;

  /// The templates grouped by difficulty, in ChunkList order; built on first use.
  const std::map<int, std::vector<ChunkTemplateRef>>& ChunkListByLevel();
  /// Builds the difficulty index when it is empty; does nothing otherwise.
  void SortChunks();
  /// The entry that serves level `index`: walking Levels with a running sum of numberOfLevels, the
  /// first entry at which the sum is at least the index. Null when none does.
  const Level* SelectLevel(int index) const;

 private:
  std::map<int, std::vector<ChunkTemplateRef>> _chunkListByLevel;
};
