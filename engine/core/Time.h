#pragma once
// Static view of the current runtime's clock (see Clock), as game code reads it.

#include <cstdint>

namespace Engine {

/// Static view of the current runtime's clock, as game code reads it.
struct Time {
  static double time();
  static float deltaTime();
  static double unscaledTime();
  static float unscaledDeltaTime();
  static double timeScale();
  static void SetTimeScale(double scale);
  static float fixedDeltaTime();
  static std::uint64_t frameCount();
  static double realtimeSinceStartup() { return unscaledTime(); }
};

}  // namespace Engine
