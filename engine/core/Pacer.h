#pragma once
// Keeps game time from running ahead of wall time while the runtime holds real time (an HTTP
// transfer is in flight), so that time limits measured in game time stay honest in fast runs.

#include <chrono>

namespace Engine {

class Runtime;

class Pacer {
 public:
  /// Call before each frame of `step` seconds. While the runtime holds real time (and `bounded`),
  /// waits until `step` of wall time has passed since the previous frame, or until what is in
  /// flight has its answer (see Runtime::WaitWhileHeld), whichever comes first.
  void BeforeFrame(const Runtime& runtime, double step);
  /// Lifts the bound: game time may run ahead even during transfers (tests of time-outs).
  void SetBounded(bool bounded) { _bounded = bounded; }
  bool bounded() const { return _bounded; }

 private:
  bool _bounded = true;
  std::chrono::steady_clock::time_point _last{};
};

}  // namespace Engine
