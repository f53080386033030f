#pragma once
// Counts and prints the stages of each level of a run, each line with the level's coins, its
// multiplier and the banked total: prepared, started, finish reached (with what the monster grew:
// "level 3 finish reached: 3 legs, 2 arms, gauge 0.42"), won or lost, claimed, banked. Levels are numbered
// as the player counts them: a resumed run goes on from the saved progress.

#include <cstdint>
#include <cstdio>
#include <functional>
#include <string>

#include "engine/core/Connection.h"
#include "game/flow/EndScreenBehaviour.h"
#include "game/flow/MyGameManager.h"

class LevelReport {
 public:
  /// Writes one line per event to `out` (stdout by default; null prints nothing).
  explicit LevelReport(MyGameManager& manager, std::FILE* out = stdout);
  /// Also reports the claims made on `screen`.
  void WatchEndScreen(EndScreenBehaviour& screen);

  int prepared() const { return _prepared; }
  int started() const { return _started; }
  int finished() const { return _finished; }
  /// Levels that reached the end screen (progress saved).
  int ended() const { return _ended; }
  int won() const { return _won; }
  int lost() const { return _lost; }
  /// Claims made on the end screen (the button pressed with coins to claim).
  int claimed() const { return _claimed; }
  /// Levels whose end screen has let the next level be prepared (their coins banked and saved).
  int banked() const { return _banked; }
  const std::string& lastLine() const { return _lastLine; }
  /// The player's number of the level being played (1 for the first level ever).
  std::int64_t levelNumber() const { return _levelNumber; }
  /// Raised with every line, printed or not (the log file keeps them).
  Engine::Signal<const std::string&> OnLine;

 private:
  void OnState(MyGameManager::GameState state);
  void Print(const std::string& line);
  std::string GrownSummary() const;
  /// " | coins 10 x3, banked 130"
  std::string Counters() const;

  MyGameManager& _manager;
  std::FILE* _out;
  int _prepared = 0, _started = 0, _finished = 0, _ended = 0, _won = 0, _lost = 0, _claimed = 0, _banked = 0;
  std::int64_t _levelNumber = 0;
  std::string _lastLine;
  Engine::ScopedConnection _subscription;
  Engine::ScopedConnection _claims;
};
