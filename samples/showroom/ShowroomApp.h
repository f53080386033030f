#pragma once
// The engine-showroom program: the showroom scene on the shared app loop, in a window when one can
// be opened, headless otherwise.

#include "engine/options/AppOptions.h"

namespace Engine {

/// Runs the showroom as the options ask and returns the process exit code. A headless run with no
/// --seconds stops after three seconds of game time.
int RunShowroom(AppOptions options);

}  // namespace Engine
