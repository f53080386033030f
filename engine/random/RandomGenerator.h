#pragma once
// The random number state of one runtime (a runtime service; see Random for the static view).

#include <cstdint>
#include <random>

namespace Engine {

/// 64-bit Mersenne Twister, seeded from the operating system's entropy until Seed is called.
class RandomGenerator {
 public:
  RandomGenerator();
  /// Restarts the sequence from `seed`.
  void Seed(std::uint64_t seed) { _engine.seed(seed); }
  /// The next raw 64-bit draw.
  std::uint64_t Next() { return _engine(); }

 private:
  std::mt19937_64 _engine;
};

}  // namespace Engine
