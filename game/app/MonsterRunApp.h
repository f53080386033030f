#pragma once
// The monster-run program: the deployment settings, then the game scene on the shared app loop (in a
// window when one can be opened), with the bot when headless.

#include "engine/options/AppOptions.h"

/// Options of monster-run beyond the shared ones.
struct MonsterRunOptions {
  /// --bot: the bot plays in the window too (a headless run always has it).
  bool bot = false;
};

/// Loads the deployment settings (--config, else config/deployment.json in the working folder, else
/// the source tree's), logs to stderr and runs the game as the options ask; returns the process exit
/// code (2 for bad deployment settings or designer data, 1 for a data folder that cannot take files).
int RunMonsterRun(Engine::AppOptions options, MonsterRunOptions game = {});
