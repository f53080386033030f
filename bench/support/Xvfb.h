#pragma once
// Benchmarks that need a window: with no display, the program starts itself again inside a virtual
// X server (xvfb-run, software GL), so the X server's own memory and time are not counted as ours.

namespace Bench {

/// Registers, before any benchmark runs, the restart under `xvfb-run -a -s "-screen 0 <screen>"`
/// when there is no DISPLAY (and xvfb-run is installed); returns true (for use in an initialiser).
/// Without xvfb-run the program goes on and its window benchmarks report that they have no window.
bool RestartUnderXvfbWithoutDisplay(const char* screen = "1280x1024x24");

}  // namespace Bench
