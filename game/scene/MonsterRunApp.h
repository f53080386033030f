#pragma once
// The monster-run program: the game scene on the shared app loop, with the bot when headless (or
// when asked for in a window).

#include "engine/options/AppOptions.h"

/// Options of monster-run beyond the shared ones.
struct MonsterRunOptions {
  /// --bot: the bot plays in the window too (a headless run always has it).
  bool bot = false;
};

/// Runs the game as the options ask and returns the process exit code.
int RunMonsterRun(Engine::AppOptions options, MonsterRunOptions game = {});
