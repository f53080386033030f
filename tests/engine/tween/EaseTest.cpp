/*
 * Compares every ease in a table with precomputed curve values, then checks properties that a few
 * samples can't show. Each `kSamples` row runs through three parameterised tests: values at fixed
 * times, clamping outside 0 to 1, and conversion to a name and back. The separate tests cover
 * overshoot, the bounce range and the unset ease.
 */
#include <gtest/gtest.h>

#include "engine/tween/Ease.h"

namespace Engine {
namespace {

// One table row: the ease and its expected values at a quarter, half, three quarters and the end.
// The value at time 0 is not stored, since the test expects 0 for every row.
struct EaseSample {
  Ease ease;
  float at25, at50, at75, at100;
};

// GoogleTest finds this by argument-dependent lookup, so it must stay in the namespace of
// `EaseSample`. Failures then show the ease name instead of the raw bytes of the struct.
void PrintTo(const EaseSample& s, std::ostream* os) { *os << EaseName(s.ease); }

// Values of the classic easing equations (back overshoot 1.70158, elastic period 0.3 / 0.45).
const EaseSample kSamples[] = {
    {Ease::Linear, 0.2500000f, 0.5000000f, 0.7500000f, 1.0000000f},
    {Ease::InSine, 0.0761205f, 0.2928932f, 0.6173166f, 1.0000000f},
    {Ease::OutSine, 0.3826834f, 0.7071068f, 0.9238795f, 1.0000000f},
    {Ease::InOutSine, 0.1464466f, 0.5000000f, 0.8535534f, 1.0000000f},
    {Ease::InQuad, 0.0625000f, 0.2500000f, 0.5625000f, 1.0000000f},
    {Ease::OutQuad, 0.4375000f, 0.7500000f, 0.9375000f, 1.0000000f},
    {Ease::InOutQuad, 0.1250000f, 0.5000000f, 0.8750000f, 1.0000000f},
    {Ease::InCubic, 0.0156250f, 0.1250000f, 0.4218750f, 1.0000000f},
    {Ease::OutCubic, 0.5781250f, 0.8750000f, 0.9843750f, 1.0000000f},
    {Ease::InOutCubic, 0.0625000f, 0.5000000f, 0.9375000f, 1.0000000f},
    {Ease::InQuart, 0.0039062f, 0.0625000f, 0.3164062f, 1.0000000f},
    {Ease::OutQuart, 0.6835938f, 0.9375000f, 0.9960938f, 1.0000000f},
    {Ease::InOutQuart, 0.0312500f, 0.5000000f, 0.9687500f, 1.0000000f},
    {Ease::InExpo, 0.0055243f, 0.0312500f, 0.1767767f, 1.0000000f},
    {Ease::OutExpo, 0.8232233f, 0.9687500f, 0.9944757f, 1.0000000f},
    {Ease::InOutExpo, 0.0156250f, 0.5000000f, 0.9843750f, 1.0000000f},
    {Ease::InBack, -0.0641366f, -0.0876975f, 0.1825903f, 1.0000000f},
    {Ease::OutBack, 0.8174097f, 1.0876975f, 1.0641366f, 1.0000000f},
    {Ease::InOutBack, -0.0996818f, 0.5000000f, 1.0996818f, 1.0000000f},
    {Ease::InElastic, -0.0055243f, -0.0156250f, 0.0883883f, 1.0000000f},
    {Ease::OutElastic, 0.9116117f, 1.0156250f, 1.0055243f, 1.0000000f},
    {Ease::InOutElastic, 0.0119694f, 0.5000000f, 0.9880306f, 1.0000000f},
    {Ease::InBounce, 0.0273438f, 0.2343750f, 0.5273438f, 1.0000000f},
    {Ease::OutBounce, 0.4726562f, 0.7656250f, 0.9726562f, 1.0000000f},
    {Ease::InOutBounce, 0.1171875f, 0.5000000f, 0.8828125f, 1.0000000f},
};

class EaseTable : public ::testing::TestWithParam<EaseSample> {};

TEST_P(EaseTable, MatchesTheEquationAtSamplePoints) {
  const EaseSample& s = GetParam();
  EXPECT_NEAR(EaseValue(s.ease, 0.0f), 0.0f, 1e-6f);
  // The table is rounded to seven decimals, hence the slightly wider tolerance here than at the
  // ends. OutQuad at 0.25, for example, is 1 - 0.75 * 0.75 = 0.4375.
  EXPECT_NEAR(EaseValue(s.ease, 0.25f), s.at25, 2e-6f);
  EXPECT_NEAR(EaseValue(s.ease, 0.5f), s.at50, 2e-6f);
  EXPECT_NEAR(EaseValue(s.ease, 0.75f), s.at75, 2e-6f);
  EXPECT_NEAR(EaseValue(s.ease, 1.0f), s.at100, 1e-6f);
}

TEST_P(EaseTable, ClampsTimeOutsideTheUnitRange) {
  const Ease e = GetParam().ease;
  EXPECT_FLOAT_EQ(EaseValue(e, -0.5f), EaseValue(e, 0.0f));
  EXPECT_FLOAT_EQ(EaseValue(e, 1.5f), EaseValue(e, 1.0f));
}

TEST_P(EaseTable, NameRoundTrips) {
  // Starting from `Unset`, which has no row in the table, exposes a parse that reports success
  // without writing its result.
  Ease parsed = Ease::Unset;
  ASSERT_TRUE(ParseEase(EaseName(GetParam().ease), parsed));
  EXPECT_EQ(parsed, GetParam().ease);
}

// The ease name becomes the test name suffix. GoogleTest needs these to be unique and made of
// letters, digits or underscores, so an ease can have only one row.
INSTANTIATE_TEST_SUITE_P(Curves, EaseTable, ::testing::ValuesIn(kSamples),
                         [](const auto& info) { return std::string(EaseName(info.param.ease)); });

TEST(Ease, OutBackOvershootsByTheGivenAmountAndLands) {
  float peak = 0;
  // Steps of 0.001 including both ends land close enough to the true maximum for the 0.001
  // tolerance below.
  for (int i = 0; i <= 1000; ++i) peak = std::max(peak, EaseValue(Ease::OutBack, i / 1000.0f));
  EXPECT_NEAR(peak, 1.1f, 0.001f);  // 1.70158 is the classic 10 % swing
  // The third argument is the overshoot. At 0.6 an overshoot of 3 gives about 1.224, the default
  // about 1.099.
  EXPECT_GT(EaseValue(Ease::OutBack, 0.6f, 3.0f), EaseValue(Ease::OutBack, 0.6f));
  // With no overshoot the back equation reduces to the cubic one, 0.875 at the halfway point.
  EXPECT_NEAR(EaseValue(Ease::OutBack, 0.5f, 0.0f), EaseValue(Ease::OutCubic, 0.5f), 1e-6f);
  EXPECT_FLOAT_EQ(EaseValue(Ease::OutBack, 1.0f, 3.0f), 1.0f);
}

TEST(Ease, OutBounceNeverLeavesTheUnitRangeAndEndsAtOne) {
  for (int i = 0; i <= 1000; ++i) {
    const float v = EaseValue(Ease::OutBounce, i / 1000.0f);
    EXPECT_GE(v, 0.0f);
    // The upper bound allows for float rounding near the points where the bounce touches 1.
    EXPECT_LE(v, 1.0f + 1e-6f);
  }
  EXPECT_FLOAT_EQ(EaseValue(Ease::OutBounce, 1.0f), 1.0f);
}

TEST(Ease, UnsetEvaluatesLikeTheFactoryDefault) {
  // OutQuad at 0.3 is 1 - 0.7 * 0.7 = 0.51.
  EXPECT_FLOAT_EQ(EaseValue(Ease::Unset, 0.3f), EaseValue(Ease::OutQuad, 0.3f));
  Ease e;
  EXPECT_FALSE(ParseEase("OutWobble", e));
}

}  // namespace
}  // namespace Engine
