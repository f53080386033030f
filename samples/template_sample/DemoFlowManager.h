#pragma once
// The sample's start-up and level flow. When it starts: the framework's and the sample's graphs,
// the windows, the pools, then the coordinator's Init; on Ready the first board. A level starts
// at its first tap (reported to the coordinator), ends in a win or a loss (reported too, with its
// window and the zoom), and once the window has closed the level counter advances (win) or stays
// (loss), the store is saved and a new board is laid out.

#include <cstdint>
#include <string>

#include "engine/core/Component.h"
#include "engine/core/Connection.h"
#include "template/core/EventSource.h"
#include "template/core/GameCoordinatorEnums.h"

namespace ORV::PrototypeTemplate::Demo {

/// One level as the flow saw it, raised once its end window has closed and the store is saved.
struct DemoLevelReport {
  /// The level counter's Level during the level (what the coordinator was given).
  std::int32_t levelId = 0;
  /// What the coordinator was told: StartLevel, EndLevel.
  bool startReported = false;
  bool endReported = false;
  GameResultState result = GameResultState::Undefined;
  /// Cubes tapped in the level.
  std::int32_t taps = 0;
  /// The progression when the level ended.
  float progression = 0.0f;
  /// The counters after the window closed (and the store was saved).
  int levelAfter = 0;
  int currencyAfter = 0;
};

class DemoFlowManager : public Engine::Component {
 public:
  /// The store id handed to the start-up configuration; empty: the installed deployment settings'.
  std::string iosStoreId;

  /// Runs the start-up (see the class comment).
  void Start() override;
  /// Level reset: the board and the menu windows.
  void Reset();
  /// Reports the level start (the level counter's Level) and closes the tutorial window.
  void StartLevel();
  /// Reports a win, swaps the level window for the win window and zooms in.
  void LevelWon();
  /// Reports a loss, swaps the level window for the lose window and zooms in.
  void LevelLost();
  /// An end window starts closing: zoom out.
  void EndWindowStartClose();
  /// The win window has closed: level up, save, reset.
  void LevelWonClosed();
  /// The lose window has closed: progression back to 0, save, reset.
  void LevelLoseClosed();

  /// Raised once per level when it ends (won or lost), as the coordinator is told; its window
  /// may still be open when the run stops.
  EventSource<GameResultState>& OnLevelEnded() { return _onLevelEnded; }
  /// Raised once per level after its window has closed.
  EventSource<const DemoLevelReport&>& OnLevelReported() { return _onLevelReported; }
  /// The coordinator's status as last seen.
  GameCoordinatorInitializationStatus status() const { return _status; }
  /// Why the start-up raised, as the line the program ends with ("" while it has not).
  const std::string& startupError() const { return _startupError; }

 private:
  void GameCoordinatorStatusChanged(GameCoordinatorInitializationStatus status);
  void EndLevel(GameResultState result);
  void FinishLevel();
  void SaveProgress();

  GameCoordinatorInitializationStatus _status = GameCoordinatorInitializationStatus::Idle;
  std::string _startupError;
  Engine::ScopedConnection _coordinatorStatus;
  DemoLevelReport _current;
  Event<GameResultState> _onLevelEnded;
  Event<const DemoLevelReport&> _onLevelReported;
};

}  // namespace ORV::PrototypeTemplate::Demo
