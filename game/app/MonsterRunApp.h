#pragma once
// The monster-run program: the deployment settings, then the game scene on the shared app loop (in a
// window when one can be opened), with the bot when headless.

#include <optional>
#include <string>

#include "engine/options/AppOptions.h"

/// Options of monster-run beyond the shared ones.
struct MonsterRunOptions {
  /// --bot: the bot plays in the window too (a headless run always has it).
  bool bot = false;
  /// --playtest N: plays every shipped level N times (seeds 1…N) headless and prints the table
  /// (see Playtest.h) instead of running the game; 0 runs the game.
  int playtest = 0;
  /// --playtest-levels: "3-7" or "4" to play only those levels (from 1); empty for all.
  std::string playtestLevels;
  /// --no-view-check: the playtest leaves out the check that both fighters stay in the fight's view.
  bool noViewCheck = false;
  /// --bot-skill S: the bot taps through fights like a player of skill S, from 0 (slow, late) to 1
  /// (quick, the default); absent: the default bot. Used by scripts/simulate-players.
  std::optional<float> botSkill;
  /// --record FILE: writes the run (seed, designer data's hashes, the save file it began from, every
  /// frame's input) to FILE as it goes and its final state at its end, for --replay. A run killed
  /// or crashed leaves FILE cut short: it still replays.
  std::optional<std::string> record;
  /// --replay FILE: plays a recorded run again, headless or in a window, on a data folder of its own
  /// (--data-dir, else a temporary one) holding the save file the recording began from, and checks
  /// that it ends in the recorded state. Exit 0 when it does, 1 when not, 2 for a recording that
  /// cannot be played (damaged, another version, other designer data), ReplayCutShortExitCode (3)
  /// for one cut short: its frames played, it has no final state to compare.
  std::optional<std::string> replay;
  /// --watch: in a window, designer data edited under the assets folder is read again within a
  /// second and the level rebuilt with it; a bad edit is shown on screen and the game keeps the
  /// data it had.
  bool watch = false;
};

/// The exit code of a replay of a recording cut short (its recording run killed or crashed).
inline constexpr int ReplayCutShortExitCode = 3;

/// The run's whole log, in the persistent data folder.
inline constexpr const char* LogFileName = "monster-run.log";

/// Loads the deployment settings (--config, else config/deployment.json in the working folder, else
/// the source tree's) and runs the game as the options ask. The terminal gets the level lines, one
/// analytics line and a summary (and errors); the whole log goes to LogFileName in the data folder,
/// and with --verbose to stderr too. Returns the process exit code (2 for bad deployment settings or
/// designer data, 1 for a data folder that cannot take files, a framework that could not start or
/// progress that could not be saved: a disk that takes no writes is said once on the terminal and
/// the game plays on, keeping the progress in memory).
/// With game.playtest > 0 it runs the playtest instead (0 when every check held, 1 when one failed).
int RunMonsterRun(Engine::AppOptions options, MonsterRunOptions game = {});
