#pragma once
// Static view of the current runtime's clock (see Clock), as game code reads it.

#include <cstdint>

#include "engine/core/Clock.h"
#include "engine/core/RuntimeScope.h"

namespace Engine {

/// Static view of the current runtime's clock, as game code reads it. Each read raises
/// std::logic_error when no runtime is running. The reads are inline: game code makes close to a
/// hundred of them a frame.
struct Time {
  static double time() { return clock().time(); }
  static float deltaTime() { return static_cast<float>(clock().deltaTime()); }
  static double unscaledTime() { return clock().unscaledTime(); }
  static float unscaledDeltaTime() { return static_cast<float>(clock().unscaledDeltaTime()); }
  static double timeScale() { return clock().timeScale(); }
  static void SetTimeScale(double scale) { clock().SetTimeScale(scale); }
  static float fixedDeltaTime() { return static_cast<float>(clock().fixedDeltaTime()); }
  static std::uint64_t frameCount() { return clock().frameCount(); }
  static double realtimeSinceStartup() { return unscaledTime(); }

 private:
  static Clock& clock() {
    if (Clock* current = RuntimeScope::CurrentClock()) [[likely]]
      return *current;
    NoClock();
  }
  /// Raises the error Runtime::Current raises without a runtime (out of line, off the hot path).
  [[noreturn]] static void NoClock();
};

}  // namespace Engine
