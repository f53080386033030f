#pragma once
// The playtest over the level catalogue (`monster-run --headless --playtest N`): every shipped level
// played N times by the bots (seeds 1…N), each play in a fresh headless simulation, once with the
// tapping bot and once with a slow tapper. Every play is checked — the enemy on the road when the
// fight starts, both fighters inside the fight camera's view while it fights, the level ending
// within a set game time, the claim banked equal to the coins times the multiplier shown — and a
// table says per level how the plays went: won and lost, the mean gauge, the multipliers reached,
// coins, fight and level seconds.

#include <cstdint>
#include <cstdio>
#include <functional>
#include <string>
#include <vector>

#include "game/data/GameAssets.h"
#include "game/scene/GameScene.h"

struct PlaytestOptions {
  /// Plays per level and tapper, seeds 1…seeds.
  int seeds = 1;
  /// The levels played, 1-based and inclusive; lastLevel 0 is the catalogue's last.
  int firstLevel = 1;
  int lastLevel = 0;
  /// Checks that both fighters stay inside the fight camera's view while it fights.
  bool viewCheck = true;
  /// Game seconds a level may take from its start to the next level being prepared.
  double levelTimeLimit = 150.0;
  /// Called on each play's scene once it is built (tests change a camera or a fighter here).
  std::function<void(GameSceneParts&)> adjustScene;
};

/// One level played once.
struct PlaytestPlay {
  int level = 0;  // 1-based
  std::uint64_t seed = 0;
  bool slowTapper = false;
  bool ended = false;
  bool won = false;
  float gauge = 0;
  /// The multiplier the claim used, and the highest wall's of the finish.
  int multiplier = 1;
  int topMultiplier = 1;
  int coins = 0;
  int claim = 0;
  double fightSeconds = 0;
  double levelSeconds = 0;
  /// "the enemy on the road at the fight's start: …", one per check that failed.
  std::vector<std::string> failures;
};

struct PlaytestResult {
  std::vector<PlaytestPlay> plays;
  /// Each failed check, naming the level, the seed and the check.
  std::vector<std::string> failures;
  /// Spearman rank correlation of gauge and multiplier over the tapping bot's won plays (0 when
  /// fewer than three).
  double rankCorrelation = 0;
};

/// Plays catalogue entry `level` (1-based) once in a fresh simulation.
PlaytestPlay PlayLevel(const GameAssets& assets, int level, std::uint64_t seed, bool slowTapper,
                       const PlaytestOptions& options);

/// Plays the levels the options name, prints the table to `out` (null prints nothing) and each
/// failure as it happens to `err`.
PlaytestResult RunPlaytest(const GameAssets& assets, const PlaytestOptions& options, std::FILE* out, std::FILE* err);

/// Spearman's rank correlation (ties share their mean rank); 0 when either side has no spread.
double RankCorrelation(const std::vector<double>& xs, const std::vector<double>& ys);

/// "3-7" or "4" → the 1-based levels; false with `error` set for anything else.
bool ParseLevelRange(const std::string& text, int& first, int& last, std::string& error);

/// The program's playtest: loads the shipped designer data, runs, returns 0 when every check held,
/// 1 when one failed, 2 for bad data or options.
int RunPlaytestProgram(const PlaytestOptions& options);
