#pragma once
// What a level ended with, handed to IGameCoordinator::EndLevel.

#include <cstdint>

#include "template/core/GameCoordinatorEnums.h"

namespace ORV::PrototypeTemplate {

class GameReport {
 public:
  /// GameReport(3, 1250.0f, GameResultState::Win).
  GameReport(std::int32_t levelId, float score, GameResultState result)
      : LevelId(levelId), Score(score), Result(result) {}

  /// The level's id, as given to StartLevel.
  const std::int32_t LevelId;
  /// Carried for the caller; the coordinator does not report it.
  const float Score;
  const GameResultState Result;
};

}  // namespace ORV::PrototypeTemplate
