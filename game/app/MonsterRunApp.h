#pragma once
// The monster-run program: the deployment settings, then the game scene on the shared app loop (in a
// window when one can be opened), with the bot when headless.

#include "engine/options/AppOptions.h"

/// Loads the deployment settings (--config, else config/deployment.json in the working folder, else
/// the source tree's), logs to stderr and runs the game as the options ask; returns the process exit
/// code (2 for bad deployment settings or designer data).
int RunMonsterRun(Engine::AppOptions options);
