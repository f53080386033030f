#include "engine/core/Pacer.h"

#include <thread>

#include "engine/core/Runtime.h"

namespace Engine {

void Pacer::BeforeFrame(const Runtime& runtime, double step) {
  auto now = std::chrono::steady_clock::now();
  if (_bounded && runtime.HoldsRealTime() && _last != std::chrono::steady_clock::time_point{}) {
    auto due = _last + std::chrono::duration_cast<std::chrono::steady_clock::duration>(
                           std::chrono::duration<double>(step));
    if (now < due) {
      std::this_thread::sleep_until(due);
      now = due;
    }
  }
  _last = now;
}

}  // namespace Engine
