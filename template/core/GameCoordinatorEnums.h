#pragma once
// The game coordinator's states and a level's result.

namespace ORV::PrototypeTemplate {

/// Start-up status: Idle until Init, Loading during it, Ready when it returns.
enum class GameCoordinatorInitializationStatus { Idle = 0, Loading = 1, Ready = 2 };

/// Where the current level stands.
enum class GameCoordinatorLifeCycle { Idle = 0, LevelStarted = 1, LevelEnd = 2, LevelPaused = 3 };

/// How a level ended.
enum class GameResultState { Undefined = 0, Win = 1, Lose = 2 };

/// "Idle", "Loading", "Ready" (log lines and test names).
const char* ToString(GameCoordinatorInitializationStatus status);
/// "Idle", "LevelStarted", "LevelEnd", "LevelPaused".
const char* ToString(GameCoordinatorLifeCycle lifeCycle);

}  // namespace ORV::PrototypeTemplate
