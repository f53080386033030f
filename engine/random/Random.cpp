#include "engine/random/Random.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <random>

#include "engine/core/Runtime.h"
#include "engine/random/RandomGenerator.h"

namespace Engine {

RandomGenerator::RandomGenerator() {
  std::random_device entropy;
  std::seed_seq seed{entropy(), entropy(), entropy(), entropy()};
  _engine.seed(seed);
}

namespace {

RandomGenerator& Generator() { return Runtime::Current().Service<RandomGenerator>(); }

// Uniform in [0, 1) with 53 bits, for the algorithms that must not see 1.
double HalfOpenUnit() { return static_cast<double>(Random::NextBits() >> 11) * 0x1.0p-53; }

}  // namespace

void Random::InitState(std::uint64_t seed) { Generator().Seed(seed); }

std::uint64_t Random::NextBits() { return Generator().Next(); }

float Random::UnitFromBits(std::uint64_t bits) {
  // 2^24 - 1 and every 24-bit draw are exact floats, and x / x is exactly 1.
  return static_cast<float>(bits >> 40) / 16777215.0f;
}

float Random::value() { return UnitFromBits(NextBits()); }

float Random::Range(float min, float max) { return RangeFromUnit(value(), min, max); }

float Random::RangeFromUnit(float u, float min, float max) {
  // Weighted this way the ends come out exactly: u = 0 gives min, u = 1 gives max.
  float result = (1.0f - u) * min + u * max;
  // Rounding in between may step one ulp past an end.
  return std::clamp(result, std::min(min, max), std::max(min, max));
}

int Random::Range(int min, int maxExclusive) {
  if (maxExclusive <= min) return min;
  std::uint64_t span = static_cast<std::uint64_t>(static_cast<std::int64_t>(maxExclusive) - min);
  // Rejecting the top partial block keeps every value equally likely.
  std::uint64_t limit = std::numeric_limits<std::uint64_t>::max() - std::numeric_limits<std::uint64_t>::max() % span;
  std::uint64_t bits;
  do bits = NextBits();
  while (bits >= limit);
  return static_cast<int>(static_cast<std::int64_t>(min) + static_cast<std::int64_t>(bits % span));
}

glm::vec3 Random::insideUnitSphere() {
  while (true) {
    glm::vec3 p(Range(-1.0f, 1.0f), Range(-1.0f, 1.0f), Range(-1.0f, 1.0f));
    if (glm::dot(p, p) <= 1.0f) return p;
  }
}

glm::vec3 Random::onUnitSphere() {
  while (true) {
    glm::vec3 p(Range(-1.0f, 1.0f), Range(-1.0f, 1.0f), Range(-1.0f, 1.0f));
    float lengthSquared = glm::dot(p, p);
    // Too close to the centre the direction is poorly defined; outside the sphere it is not uniform.
    if (lengthSquared > 1e-6f && lengthSquared <= 1.0f) return p / std::sqrt(lengthSquared);
  }
}

glm::quat Random::rotation() {
  // Uniform over the rotations: Shoemake's subgroup algorithm.
  constexpr double kTwoPi = 6.283185307179586;
  double u1 = HalfOpenUnit();
  double a = kTwoPi * HalfOpenUnit();
  double b = kTwoPi * HalfOpenUnit();
  double r1 = std::sqrt(1.0 - u1);
  double r2 = std::sqrt(u1);
  glm::quat q(static_cast<float>(r2 * std::cos(b)), static_cast<float>(r1 * std::sin(a)),
              static_cast<float>(r1 * std::cos(a)), static_cast<float>(r2 * std::sin(b)));
  return glm::normalize(q);
}

}  // namespace Engine
