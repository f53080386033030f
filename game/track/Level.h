#pragma once
// One entry of the level catalogue: the goal, the limb limits and how its track is made.

#include <string>
#include <vector>

#include "game/core/LimbType.h"
#include "game/track/ChunkTemplate.h"

class Level {
 public:
  struct RandomPoolDifficulty {
    int Difficulty = 1;
    int Weight = 1;
  };

  std::string LevelName;
  /// How many consecutive level indices this entry serves.
  int numberOfLevels = 1;
  /// When true the goal family is drawn at random from the families in play.
  bool RandomTargetLimbs = true;
  int numberOfTargetLimbs = 0;
  /// The goal family when RandomTargetLimbs is false.
  LimbType targetLimbsTypes = LimbType::Scorpio;
  int MaxArms = 6;
  int MaxLegs = 6;
  /// Chunks placed first, in this order, after the start chunk.
  std::vector<ChunkTemplateRef> fixedChunks;
  /// How many random chunks follow the fixed ones.
  int numberOfSpawnedChunk = 0;
  std::vector<RandomPoolDifficulty> RandomPoolDifficulties;

  /// A difficulty drawn from RandomPoolDifficulties by weight, or -1 when the pool is empty. Raises
  /// std::runtime_error "Something wen wrong on the weighted random" when negative weights run the
  /// draw past the end.
  int GetRandomDifficulty() const;
};
