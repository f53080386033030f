#pragma once
// The monster-run program: the game scene on the shared app loop, with the bot when headless.

#include "engine/options/AppOptions.h"

/// Runs the game as the options ask and returns the process exit code.
int RunMonsterRun(Engine::AppOptions options);
