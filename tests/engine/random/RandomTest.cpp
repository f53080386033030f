/*
 * Checks the random source from raw bits up to ranges, points and rotations. Draws go to whichever
 * runtime is current, so a global environment makes one current before the first case runs. Cases
 * that draw from it first call InitState, which keeps their results independent of the order they
 * run in. The last two cases put a runtime or simulation of their own in front of it for a while,
 * to show that each keeps a separate sequence.
 */
#include <gtest/gtest.h>

#include <climits>
#include <cstdint>
#include <glm/gtx/norm.hpp>
#include <memory>
#include <vector>

#include "engine/core/Runtime.h"
#include "engine/core/RuntimeScope.h"
#include "engine/random/Random.h"
#include "engine/testing/Simulation.h"
#include "tests/support/CaseName.h"

namespace Engine {
namespace {

// The random numbers are the current runtime's: every case of this program draws from one.
class CurrentRuntime : public ::testing::Environment {
 public:
  // The scope is built on the runtime, so the runtime has to exist first.
  void SetUp() override {
    _runtime = std::make_unique<Runtime>();
    _scope = std::make_unique<RuntimeScope>(*_runtime);
  }
  // Reverse order of SetUp: the scope ends while the runtime it was built on is still alive.
  void TearDown() override {
    _scope.reset();
    _runtime.reset();
  }

 private:
  std::unique_ptr<Runtime> _runtime;
  std::unique_ptr<RuntimeScope> _scope;
};
// Registered during static initialisation, before the test run starts. GoogleTest takes ownership
// of the environment and deletes it, so nothing here may. The variable exists just for its
// initialiser.
[[maybe_unused]] ::testing::Environment* const kCurrentRuntime =
    ::testing::AddGlobalTestEnvironment(new CurrentRuntime);

// Mixes the kinds of draw, so a difference in how much randomness one kind consumes shifts
// whatever follows it. Each round adds 1 + 1 + 1 + 3 + 4 = 10 floats, 500 in total.
std::vector<float> MixedSequence() {
  std::vector<float> out;
  for (int i = 0; i < 50; ++i) {
    out.push_back(Random::value());
    out.push_back(Random::Range(-5.0f, 5.0f));
    // Whole numbers below 1000 are exact as floats, so the later comparison loses nothing.
    out.push_back(static_cast<float>(Random::Range(0, 1000)));
    glm::vec3 p = Random::insideUnitSphere();
    out.insert(out.end(), {p.x, p.y, p.z});
    glm::quat q = Random::rotation();
    out.insert(out.end(), {q.w, q.x, q.y, q.z});
  }
  return out;
}

TEST(Random, SameSeedRepeatsTheWholeSequence) {
  Random::InitState(1234);
  auto first = MixedSequence();
  Random::InitState(1234);
  auto second = MixedSequence();
  EXPECT_EQ(first, second);
  Random::InitState(1235);
  // A seed just one higher must already lead to a different sequence.
  EXPECT_NE(MixedSequence(), first);
}

TEST(Random, GeneratorIsTheStandardMersenneTwister) {
  // The standard fixes this draw for the default seed, so seeded runs repeat on any library.
  Random::InitState(5489);
  std::uint64_t bits = 0;
  // Keeps the last value, the 10000th draw, so a single skipped or extra draw would change the
  // result.
  for (int i = 0; i < 10000; ++i) bits = Random::NextBits();
  EXPECT_EQ(bits, 9981545732273789042ULL);
}

// The expected values are those of the top 24 bits divided by 2^24 - 1 = 16777215. For 1 << 63 the
// top 24 bits are 2^23 = 8388608. Taking 2^40 off UINT64_MAX lowers them by one to 16777214, which
// must stay below 1.
TEST(Random, UnitMappingReachesBothEnds) {
  EXPECT_EQ(Random::UnitFromBits(0), 0.0f);
  EXPECT_EQ(Random::UnitFromBits(UINT64_MAX), 1.0f);
  EXPECT_EQ(Random::UnitFromBits((std::uint64_t{1} << 40) - 1), 0.0f);  // below the used bits
  EXPECT_FLOAT_EQ(Random::UnitFromBits(std::uint64_t{1} << 63), 8388608.0f / 16777215.0f);
  EXPECT_LT(Random::UnitFromBits(UINT64_MAX - (std::uint64_t{1} << 40)), 1.0f);
}

struct FloatRange {
  const char* name;
  float min;
  float max;
};
// GoogleTest finds this by argument type and prints the name in place of the raw bytes of the
// struct.
void PrintTo(const FloatRange& c, std::ostream* os) { *os << c.name; }

class RandomFloatRange : public ::testing::TestWithParam<FloatRange> {};

TEST_P(RandomFloatRange, EndsAreExactAndEverythingStaysInside) {
  const auto [name, min, max] = GetParam();
  // Compared exactly, because a plain min + t * (max - min) can round to just beside max.
  EXPECT_EQ(Random::RangeFromUnit(0.0f, min, max), min);
  EXPECT_EQ(Random::RangeFromUnit(1.0f, min, max), max);
  EXPECT_EQ(Random::RangeFromUnit(Random::UnitFromBits(UINT64_MAX), min, max), max);
  // A reversed range still starts at min, so the bounds are sorted for the checks: 2 to -1 gives
  // lo = -1 and hi = 2.
  float lo = std::min(min, max), hi = std::max(min, max);
  // 4096 is a power of two, so each step / 4096 is exact and the sweep includes both 0 and 1.
  for (std::uint32_t step = 0; step <= 4096; ++step) {
    float v = Random::RangeFromUnit(static_cast<float>(step) / 4096.0f, min, max);
    ASSERT_GE(v, lo);
    ASSERT_LE(v, hi);
  }
  // The same bounds again, now through the seeded generator instead of chosen unit values.
  Random::InitState(7);
  for (int i = 0; i < 10000; ++i) {
    float v = Random::Range(min, max);
    ASSERT_GE(v, lo);
    ASSERT_LE(v, hi);
  }
}

// Picks ranges where rounding hurts: ends that floats cannot hold exactly, ends of very different
// size, a span close to the largest float, no span at all, and min above max.
INSTANTIATE_TEST_SUITE_P(Table, RandomFloatRange,
                         ::testing::Values(FloatRange{"Unit", 0.0f, 1.0f}, FloatRange{"InsideUnit", 0.1f, 0.7f},
                                           FloatRange{"WideAcrossZero", -3.3f, 1e7f},
                                           FloatRange{"SinglePoint", 5.0f, 5.0f}, FloatRange{"Reversed", 2.0f, -1.0f},
                                           FloatRange{"TinyToHuge", -1e-30f, 3e38f}),
                         TestSupport::ByName{});

TEST(Random, IntRangeIsEmptyAwareAndBounded) {
  Random::InitState(3);
  // An empty range gives min, and so does a reversed one: (4, -10) yields 4. The float overload
  // differs, as it runs through a reversed range.
  EXPECT_EQ(Random::Range(4, 4), 4);
  EXPECT_EQ(Random::Range(4, -10), 4);
  // The upper end is excluded, so 9 is the one possible result.
  for (int i = 0; i < 100; ++i) EXPECT_EQ(Random::Range(9, 10), 9);
  for (int i = 0; i < 10000; ++i) {
    int v = Random::Range(-3, 2);
    ASSERT_GE(v, -3);
    ASSERT_LT(v, 2);
  }
  // Seeing both signs shows that the wide span is not cut down to one half of the int range.
  bool sawNegative = false, sawPositive = false;
  for (int i = 0; i < 1000; ++i) {
    int v = Random::Range(INT_MIN, INT_MAX);  // span beyond int: must not overflow
    ASSERT_LT(v, INT_MAX);
    sawNegative |= v < 0;
    sawPositive |= v > 0;
  }
  EXPECT_TRUE(sawNegative && sawPositive);
}

TEST(Random, IntRangeIsRoughlyUniform) {
  Random::InitState(99);
  constexpr int kBuckets = 6;
  constexpr int kDraws = 60000;
  int counts[kBuckets] = {};
  // Draws from 10 to 15; taking off 10 gives the bucket index 0 to 5.
  for (int i = 0; i < kDraws; ++i) ++counts[Random::Range(10, 10 + kBuckets) - 10];
  double chiSquare = 0.0;
  const double expected = static_cast<double>(kDraws) / kBuckets;
  // Each bucket expects 10000 hits. One with 10100 adds 100 * 100 / 10000 = 1 to the sum.
  for (int c : counts) chiSquare += (c - expected) * (c - expected) / expected;
  // 5 degrees of freedom: 20.5 is the 0.1% critical value.
  EXPECT_LT(chiSquare, 20.5) << counts[0] << " " << counts[1] << " " << counts[2] << " " << counts[3] << " "
                             << counts[4] << " " << counts[5];
}

TEST(Random, UnitSpherePointsAndRotationsAreUnbiased) {
  Random::InitState(11);
  constexpr int kDraws = 20000;
  // Summed in double so that 20000 additions do not pile up float rounding.
  glm::dvec3 insideSum(0.0), onSum(0.0), rotatedSum(0.0);
  for (int i = 0; i < kDraws; ++i) {
    glm::vec3 inside = Random::insideUnitSphere();
    ASSERT_LE(glm::length2(inside), 1.0f);
    glm::vec3 on = Random::onUnitSphere();
    ASSERT_NEAR(glm::length(on), 1.0f, 1e-5f);
    glm::quat q = Random::rotation();
    ASSERT_NEAR(glm::length(q), 1.0f, 1e-5f);
    insideSum += glm::dvec3(inside);
    onSum += glm::dvec3(on);
    // Turning one fixed axis makes a direction out of each rotation, so rotations can be judged by
    // the same mean as points.
    rotatedSum += glm::dvec3(q * glm::vec3(0.0f, 0.0f, 1.0f));
  }
  // Uniform directions average to the centre; a missing octant or a pole bias would not.
  for (const glm::dvec3& sum : {insideSum, onSum, rotatedSum}) {
    glm::dvec3 mean = sum / static_cast<double>(kDraws);
    // The mean of 20000 random unit vectors is typically about 1 / sqrt(20000) = 0.007 long, so
    // 0.03 leaves room for chance.
    EXPECT_LT(glm::length(mean), 0.03) << mean.x << " " << mean.y << " " << mean.z;
  }
}

}  // namespace
}  // namespace Engine

namespace Engine {
namespace {

TEST(RandomPerRuntime, EachRuntimeDrawsItsOwnSequence) {
  // Seeds one runtime and takes five raw draws from it, optionally letting the other runtime draw
  // before each. Every scope closes before the next opens, so exactly one of the two is current at
  // each draw.
  auto drawsAfterSeed = [](Runtime& runtime, std::uint64_t seed, bool interleave, Runtime& other) {
    std::vector<std::uint64_t> out;
    {
      RuntimeScope scope(runtime);
      Random::InitState(seed);
    }
    for (int i = 0; i < 5; ++i) {
      if (interleave) {
        RuntimeScope scope(other);
        Random::NextBits();  // another runtime drawing in between changes nothing here
      }
      RuntimeScope scope(runtime);
      out.push_back(Random::NextBits());
    }
    return out;
  };
  Runtime first, second;
  // Both calls reseed the same runtime with 21, so the order in which they are evaluated does not
  // matter.
  EXPECT_EQ(drawsAfterSeed(first, 21, false, second), drawsAfterSeed(first, 21, true, second));
}

TEST(RandomPerRuntime, ASimulationSeedsTheGameFromItsOwnSeed) {
  auto firstDraws = [](std::uint64_t seed) {
    // No InitState here: the seed option alone decides the draws, and they have to happen while
    // the simulation is alive.
    Testing::Simulation sim(Testing::SimulationOptions{.tempDataFolder = false, .seed = seed});
    return std::vector<int>{Random::Range(0, 1000000), Random::Range(0, 1000000), Random::Range(0, 1000000)};
  };
  EXPECT_EQ(firstDraws(5), firstDraws(5));
  EXPECT_NE(firstDraws(5), firstDraws(6));
}

}  // namespace
}  // namespace Engine
