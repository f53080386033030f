#pragma once
// The template-sample program: the deployment settings, then the sample level on the shared app
// loop (in a window when one can be opened), with the bot when headless.

#include "engine/options/AppOptions.h"

namespace ORV::PrototypeTemplate::Demo {

/// Options of template-sample beyond the shared ones.
struct TemplateSampleOptions {
  /// --bot: the bot plays in the window too (a headless run always has it).
  bool bot = false;
};

/// Loads the deployment settings (--config, else config/deployment.json in the working folder, else
/// the source tree's), logs to stderr and runs the sample as the options ask; prints one line per
/// level and the event counters. Returns the process exit code (2 for bad deployment settings).
/// A headless run given neither --seconds nor --levels plays four levels.
int RunTemplateSample(Engine::AppOptions options, TemplateSampleOptions sample = {});

}  // namespace ORV::PrototypeTemplate::Demo
