#pragma once
// Owns the course of play: starts the framework, prepares each level, moves it through its four
// states and stores the player's progress (level index and banked coins).

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Connection.h"
#include "engine/core/Routine.h"
#include "game/core/IGameManager.h"
#include "game/core/LimbType.h"
#include "game/track/Level.h"
#include "template/core/EventSource.h"
#include "template/core/GameCoordinatorEnums.h"
#include "template/core/IGameCoordinator.h"
#include "template/services/DataManagerImpl.h"

class MyGameManager : public Engine::Component, public IGameManager {
 public:
  static constexpr const char* levelIndexKey = "LevelIndex";
  static constexpr const char* coinsCountKey = "CoinsCount";
  /// The claim of the level that ended, not banked yet: written in the same save as the level
  /// index, so a quit or a kill on the end screen neither loses the claim nor banks it twice (the
  /// next start banks it). Absent when nothing is pending.
  static constexpr const char* pendingClaimKey = "PendingClaim";
  static constexpr const char* saveFileName = "ZUT_MainDatas";

  std::vector<LimbType> currentGoodLimbs;
  std::vector<LimbType> currentBadLimbs;
  /// The catalogue entry being played (a copy; set by Reset).
  Level CurrentLevel;
  int CoinsThisLevel = 0;
  int CoinsMultiplier = 1;
  int TotalCoins = 0;
  /// Scene data: the families that can occur in this game (two or more).
  std::vector<LimbType> LimbsInGame;
  GameState _GameState = GameState::PreGame;
  /// The level's number, counted from 1 over every level played (the saved index + 1); the id the
  /// framework's coordinator is told at the level's start (the first drag) and end (the fight
  /// decided, win or loss, the claim as its score).
  int LevelNumber = 1;
  /// Whether the level that ended last was won (set by Success and Fail).
  bool LevelWon = false;
  std::unique_ptr<ORV::PrototypeTemplate::DataManagerImpl> _dataManager;

  /// What the start-up found in the save file and changed, in one line (empty when it found nothing
  /// to change): a number in another form or out of range, something that is no number, a claim
  /// left on an end screen and banked now.
  std::string progressNote;
  /// Why the framework could not start (empty while it has not failed); the game then quits.
  std::string startupError;

  /// Starts the framework after four frames of waiting (in the fifth frame after creation); it must
  /// end up calling GameCoordinatorStatusChanged. The game scene wires the framework's start-up here;
  /// the manager holds the subscription it returns (an empty connection when there is none).
  std::function<Engine::Connection(MyGameManager&)> startFramework;
  /// Raised after every transition, Reset included (for reports and tools).
  ORV::PrototypeTemplate::Event<GameState> OnStateChanged;

  void Awake() override;
  void Update() override;

  /// Called with the framework's start-up status; Ready prepares the level again.
  void GameCoordinatorStatusChanged(ORV::PrototypeTemplate::GameCoordinatorInitializationStatus status);

  /// Prepares the level the saved index selects; state becomes PreGame.
  void Reset();
  /// PreGame → Game: the monster starts running.
  void StartPlaying();
  /// Game → EndGame: the fight starts.
  void ReachEndGame() override;
  /// EndGame → EndScreen, won.
  void Success() override;
  /// EndGame → EndScreen, lost.
  void Fail() override;
  void ForceState(GameState state) override { _GameState = state; }
  /// Adds to the banked total and puts it into the store (written by the next SaveProgress); a
  /// pending claim shrinks by as much, so a save at any moment holds the level's whole claim.
  void AddCoinToTotal(int amount);
  /// The end screen's claim button: `claim` is what flies to the bank from now on, whatever the
  /// multiplier does.
  void BeginClaim(int claim);
  /// The claim of the level that ended that is not banked yet (0 when none).
  int pendingClaim() const { return _pendingClaim; }
  /// False when the last write of the save file that landed failed: the progress is in memory only.
  bool progressKept() const { return !_lastSaveFailed; }
  /// Saves the store (a claim's last coin, the application quitting, a level end) off the frame:
  /// the writer thread replaces the file, and a failure is logged at the start of a later frame,
  /// where the progress stays in memory for the next save.
  void SaveProgress();
  /// True when the family is the level's goal.
  bool IsTypeGood(LimbType type) const override;
  /// True when exactly one of the two families is good.
  bool AreOppositesTypes(LimbType a, LimbType b) const override;

  GameState state() const override { return _GameState; }
  const std::vector<LimbType>& goodLimbs() const override { return currentGoodLimbs; }
  const std::vector<LimbType>& badLimbs() const override { return currentBadLimbs; }
  int levelMaxArms() const override { return CurrentLevel.MaxArms; }
  int levelMaxLegs() const override { return CurrentLevel.MaxLegs; }

 private:
  Engine::Routine AwakeRoutine();
  void EndGame();
  void CutToRunCamera();
  ORV::PrototypeTemplate::IGameCoordinator* Coordinator() const;
  std::optional<int> StoredInt(const char* key) const;
  void LoadProgress();
  void SetPendingClaim(int claim);

  Engine::ScopedConnection _frameworkStatus;
  Engine::ScopedConnection _quit;
  /// Set by the first Reset: steering before it has no level to start.
  bool _levelPrepared = false;
  /// Progress put into the store since the file was last written.
  bool _progressUnsaved = false;
  bool _lastSaveFailed = false;
  /// The level's claim while the end screen is up: it follows the multiplier until BeginClaim.
  int _pendingClaim = 0;
  bool _claimFixed = false;
};

/// The family's name for messages.
const char* GameStateName(MyGameManager::GameState state);
