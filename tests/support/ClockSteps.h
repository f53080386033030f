#pragma once
// Game durations counted in the clock's own steps.

#include <cmath>

namespace TestSupport {

/// The number of whole `step`s in `seconds` of game time, rounded to the nearest. Game time is a
/// sum of steps, so 1,800 steps of 1/60 s can read 29.999999999 or 30.000000001; compare durations
/// as `StepsIn(took, step) >= StepsIn(30, step)`, never as bare doubles.
inline long StepsIn(double seconds, double step) { return std::lround(seconds / step); }

}  // namespace TestSupport
