#include "engine/core/Pacer.h"

#include <algorithm>

#include "engine/core/Runtime.h"

namespace Engine {

void Pacer::BeforeFrame(const Runtime& runtime, double step) {
  using SteadyClock = std::chrono::steady_clock;
  auto now = SteadyClock::now();
  if (_bounded && _last != SteadyClock::time_point{} && runtime.HoldsRealTime()) {
    const auto due = _last + std::chrono::duration_cast<SteadyClock::duration>(std::chrono::duration<double>(step));
    if (now < due) {
      // Waits on what is in flight, not a blind sleep: an answer that is in ends the wait.
      runtime.WaitWhileHeld(std::chrono::duration<double>(due - now).count());
      // Counted as a whole step even when the wait ended early, so that the next held frame
      // makes up for it and game time stays within a step of wall time.
      now = std::max(SteadyClock::now(), due);
    }
  }
  _last = now;
}

}  // namespace Engine
