#pragma once
// The game's uniform random numbers, drawn from the current runtime's generator (a seedable
// RandomGenerator service), so a seeded run repeats and two runtimes never share a sequence.

#include <cstdint>
#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

namespace Engine {

/// Random numbers of the current runtime (64-bit Mersenne Twister with our own mappings, so a seed
/// gives the same sequence whatever the standard library). Until InitState is called the state is
/// seeded from the operating system's entropy. Every call needs a current runtime
/// (std::logic_error otherwise).
class Random {
 public:
  /// Restarts the current runtime's sequence from `seed` (the game's --seed).
  static void InitState(std::uint64_t seed);

  /// A float in [0, 1], both ends possible.
  static float value();
  /// A float between min and max, both ends possible (also when min > max).
  static float Range(float min, float max);
  /// An integer in [min, maxExclusive); min when maxExclusive <= min. Unbiased.
  static int Range(int min, int maxExclusive);
  /// A point inside or on the sphere of radius 1.
  static glm::vec3 insideUnitSphere();
  /// A point on the sphere of radius 1 (length 1).
  static glm::vec3 onUnitSphere();
  /// A uniformly distributed rotation (unit quaternion).
  static glm::quat rotation();

  /// Where u in [0, 1] falls between min and max: exactly min at 0 and exactly max at 1, never
  /// outside the two.
  static float RangeFromUnit(float u, float min, float max);

  /// The next raw 64-bit draw of the generator.
  static std::uint64_t NextBits();
  /// How a raw draw becomes value(): its top 24 bits over 2^24 - 1, so the largest draw gives 1.
  static float UnitFromBits(std::uint64_t bits);
};

}  // namespace Engine
