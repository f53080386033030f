#pragma once
// The kit-sample program: the sample's own settings, then the kit's sample screens on the shared
// app loop (in a window when one can be opened), with the scripted tester when headless.

#include "engine/options/AppOptions.h"

namespace ORV::Kit::EventKit::Demo {

/// Options of kit-sample beyond the shared ones.
struct KitSampleOptions {
  /// --bot: the scripted tester works in the window too (a headless run always has it).
  bool bot = false;
};

/// Loads the kit sample settings (--config, else config/kit-sample.json in the working folder, else
/// the source tree's), logs to stderr and runs the screens as the options ask; prints the sender's
/// counters and the pings sent. Returns the process exit code (2 for bad settings). A headless run
/// with no --seconds ends once the tester is done and its events have gone out.
int RunKitSample(Engine::AppOptions options, KitSampleOptions sample = {});

}  // namespace ORV::Kit::EventKit::Demo
