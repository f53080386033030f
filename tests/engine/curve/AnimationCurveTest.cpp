/*
 * Checks curve evaluation against hand-computed cubic Hermite values, then the factories, key
 * insertion and JSON loading. One table feeds keys and a time into the evaluator; another feeds
 * malformed JSON into the loader and compares the whole error text. The key lists are shared, so a
 * loaded curve can also be checked against one built in code. Outside its keys a curve holds the
 * nearest end value, and with no keys it gives zero.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "engine/curve/AnimationCurve.h"
#include "tests/support/CaseName.h"

namespace Engine {
namespace {

constexpr float kInf = std::numeric_limits<float>::infinity();

struct CurveCase {
  const char* name;
  std::vector<Keyframe> keys;
  float t;
  float expected;
};

// GoogleTest finds this by argument-dependent lookup, so it must stay in the namespace of the
// type. Without it a failing case would be shown as raw bytes.
void PrintTo(const CurveCase& c, std::ostream* os) { *os << c.name << " at " << c.t; }

class CurveEvaluation : public ::testing::TestWithParam<CurveCase> {};

TEST_P(CurveEvaluation, MatchesHandComputedValue) {
  const CurveCase& c = GetParam();
  EXPECT_NEAR(AnimationCurve(c.keys).Evaluate(c.t), c.expected, 1e-5f);
}

// Values worked out from p(s) = h00 v0 + h10 dt m0 + h01 v1 + h11 dt m1, s = (t - t0) / dt.
const std::vector<Keyframe> kLine = {{0, 0, 1, 1}, {1, 1, 1, 1}};
// With both slopes zero only the value terms remain, so from 0 to 1 the curve is 3s² - 2s³: at s =
// 0.25 that is 0.1875 - 0.03125 = 0.15625.
const std::vector<Keyframe> kSmooth = {{0, 0, 0, 0}, {1, 1, 0, 0}};
// At s = 0.5 the value term gives 0.5 and the end slope adds -0.125 * 2, which makes 0.25.
const std::vector<Keyframe> kEaseIn = {{0, 0, 0, 0}, {1, 1, 2, 2}};
// The mirror of the ease in: the start slope adds 0.125 * 2 to 0.5, which makes 0.75.
const std::vector<Keyframe> kEaseOut = {{0, 0, 2, 2}, {1, 1, 0, 0}};
const std::vector<Keyframe> kWideLine = {{0, 0, 1, 1}, {2, 2, 1, 1}};
// The segments have different lengths, so picking the wrong one or the wrong interval shows up: t
// = 2 is halfway through the segment from 1 to 3, where the value falls from 1 to 0.
const std::vector<Keyframe> kHill = {{0, 0, 0, 0}, {1, 1, 0, 0}, {3, 0, 0, 0}};
const std::vector<Keyframe> kReversedHill = {{3, 0, 0, 0}, {1, 1, 0, 0}, {0, 0, 0, 0}};
// An infinite slope put into the formula would give no finite value, so the segment has to hold
// its left key's value instead. The hold ends exactly at the next key: 1 at t = 0.999, but 5 at t
// = 1.
const std::vector<Keyframe> kStep = {{0, 1, 0, kInf}, {1, 5, 0, 0}};
// The same hold, asked for by the right key's incoming slope alone and with a negative sign;
// either end of a segment is enough to make it a step.
const std::vector<Keyframe> kStepIn = {{0, 1, 0, 0}, {1, 5, -kInf, 0}};
// The slopes are not zero on purpose: a curve that extrapolated along them, rather than holding 3,
// would fail far from the key.
const std::vector<Keyframe> kSingle = {{5, 3, 7, 7}};

INSTANTIATE_TEST_SUITE_P(
    Table, CurveEvaluation,
    ::testing::Values(
        CurveCase{"line quarter", kLine, 0.25f, 0.25f}, CurveCase{"line middle", kLine, 0.5f, 0.5f},
        CurveCase{"flat tangents quarter", kSmooth, 0.25f, 0.15625f},
        CurveCase{"flat tangents middle", kSmooth, 0.5f, 0.5f},
        CurveCase{"flat tangents three quarters", kSmooth, 0.75f, 0.84375f},
        CurveCase{"ease in middle", kEaseIn, 0.5f, 0.25f}, CurveCase{"ease out middle", kEaseOut, 0.5f, 0.75f},
        // Tangents are slopes per second: over a 2 s segment they must be scaled by 2 to stay a line
        // (unscaled they would give 0.40625 here).
        CurveCase{"tangents scaled by interval", kWideLine, 0.5f, 0.5f},
        CurveCase{"before first key", kLine, -3.0f, 0.0f}, CurveCase{"after last key", kLine, 9.0f, 1.0f},
        CurveCase{"exact first key", kHill, 0.0f, 0.0f}, CurveCase{"exact middle key", kHill, 1.0f, 1.0f},
        CurveCase{"exact last key", kHill, 3.0f, 0.0f}, CurveCase{"second segment middle", kHill, 2.0f, 0.5f},
        CurveCase{"keys given out of order", kReversedHill, 2.0f, 0.5f},
        CurveCase{"single key before", kSingle, -100.0f, 3.0f}, CurveCase{"single key at", kSingle, 5.0f, 3.0f},
        CurveCase{"single key after", kSingle, 100.0f, 3.0f}, CurveCase{"no key", {}, 1.0f, 0.0f},
        CurveCase{"infinite out tangent holds", kStep, 0.5f, 1.0f},
        CurveCase{"infinite out tangent just before", kStep, 0.999f, 1.0f},
        CurveCase{"infinite out tangent at next key", kStep, 1.0f, 5.0f},
        CurveCase{"infinite in tangent holds", kStepIn, 0.5f, 1.0f}),
    TestSupport::ByName{});

TEST(AnimationCurve, FactoriesAndAddKeyKeepTimeOrder) {
  AnimationCurve line = AnimationCurve::Linear(0.0f, 10.0f, 2.0f, 20.0f);
  EXPECT_FLOAT_EQ(line.Evaluate(1.0f), 15.0f);
  EXPECT_FLOAT_EQ(line.Evaluate(-1.0f), 10.0f);
  EXPECT_FLOAT_EQ(line.Evaluate(3.0f), 20.0f);

  AnimationCurve constant = AnimationCurve::Constant(0.0f, 1.0f, 4.0f);
  for (float t : {-1.0f, 0.0f, 0.3f, 1.0f, 2.0f}) EXPECT_FLOAT_EQ(constant.Evaluate(t), 4.0f);

  AnimationCurve curve = AnimationCurve::Linear(0.0f, 0.0f, 2.0f, 2.0f);
  // The return value is the index the key ended up at. Time 1 falls between the keys at 0 and 2,
  // so it becomes index 1 and the key at time 2 shifts to index 2.
  EXPECT_EQ(curve.AddKey({1.0f, 5.0f, 0.0f, 0.0f}), 1);
  ASSERT_EQ(curve.length(), 3);
  EXPECT_FLOAT_EQ(curve.Evaluate(1.0f), 5.0f);
  EXPECT_FLOAT_EQ(curve.keys()[2].time, 2.0f);
}

// Comparisons of NaN with key times are false, so range checks alone cannot place it; the result
// must still be an ordinary number.
TEST(AnimationCurve, NanTimeGivesFirstValue) {
  AnimationCurve curve(kHill);
  EXPECT_EQ(curve.Evaluate(std::numeric_limits<float>::quiet_NaN()), 0.0f);
}

// The two texts differ in order and in which tangents they spell out. They match only if keys are
// sorted on load and an absent tangent counts as zero, which is also why both equal the
// flat-tangent curve.
TEST(AnimationCurveJson, ReadsObjectAndBareArrayAlike) {
  auto object = nlohmann::ordered_json::parse(R"({"keys":[
      {"time":1,"value":1,"inTangent":0,"outTangent":0},
      {"time":0,"value":0,"outTangent":0}]})");
  auto bare = nlohmann::ordered_json::parse(R"([{"time":0,"value":0},{"time":1,"value":1}])");
  AnimationCurve a = AnimationCurve::FromJson(object, "curves.json");
  AnimationCurve b = AnimationCurve::FromJson(bare, "curves.json");
  ASSERT_EQ(a.length(), 2);
  EXPECT_FLOAT_EQ(a.keys()[0].time, 0.0f);  // sorted
  for (float t : {0.1f, 0.25f, 0.5f, 0.9f}) {
    EXPECT_FLOAT_EQ(a.Evaluate(t), b.Evaluate(t));
    EXPECT_NEAR(a.Evaluate(t), AnimationCurve(kSmooth).Evaluate(t), 1e-6f);
  }
}

// JSON has no number for infinity, so a step has to be written as text.
TEST(AnimationCurveJson, ReadsInfinityTextAsStep) {
  auto json = nlohmann::ordered_json::parse(
      R"([{"time":0,"value":1,"outTangent":"Infinity"},{"time":1,"value":5,"inTangent":"-Infinity"}])");
  AnimationCurve curve = AnimationCurve::FromJson(json, "step");
  EXPECT_TRUE(std::isinf(curve.keys()[0].outTangent));
  EXPECT_FLOAT_EQ(curve.Evaluate(0.5f), 1.0f);
}

// An empty list is valid, unlike an object without the list, which the table of bad inputs expects
// to be refused as missing.
TEST(AnimationCurveJson, EmptyListIsTheZeroCurve) {
  EXPECT_EQ(AnimationCurve::FromJson(nlohmann::ordered_json::parse(R"({"keys":[]})"), "c").length(), 0);
}

struct BadCurve {
  const char* json;
  const char* message;  // the whole message after "assets/speed.json: "
};
void PrintTo(const BadCurve& c, std::ostream* os) { *os << c.json; }

class AnimationCurveBadJson : public ::testing::TestWithParam<BadCurve> {};

// The expected text is the caller's context, then the path to the field, then the reason. Only
// std::runtime_error is caught, so another exception type escapes and fails the test.
TEST_P(AnimationCurveBadJson, FailsNamingContextAndField) {
  auto json = nlohmann::ordered_json::parse(GetParam().json);
  try {
    AnimationCurve::FromJson(json, "assets/speed.json");
    FAIL() << "accepted " << GetParam().json;
  } catch (const std::runtime_error& error) {
    EXPECT_EQ(error.what(), std::string("assets/speed.json: ") + GetParam().message);
  }
}

// Paths start with "keys" for the object form and with a bare index such as "[0]" for the array
// form. The value 1e300 fits a double but not a float, whose limit is about 3.4e38, so it must be
// refused rather than become infinity. Test names come from the messages, so each row needs a
// message of its own.
INSTANTIATE_TEST_SUITE_P(
    Table, AnimationCurveBadJson,
    ::testing::Values(
        BadCurve{R"(42)", "expected an object with \"keys\" or an array of keys"},
        BadCurve{R"({"points":[]})", "points: unknown field (known: keys)"}, BadCurve{R"({})", "keys: missing"},
        BadCurve{R"({"keys":{"time":0}})", "keys: expected an object with \"keys\" or an array of keys"},
        BadCurve{R"({"keys":[{"time":0,"value":0},3]})", "keys[1]: expected an object, got a whole number"},
        BadCurve{R"({"keys":[{"value":0}]})", "keys[0].time: missing"},
        BadCurve{R"({"keys":[{"time":0}]})", "keys[0].value: missing"},
        BadCurve{R"({"keys":[{"time":"0","value":0}]})", "keys[0].time: expected a number, got text"},
        BadCurve{R"({"keys":[{"time":1e300,"value":0}]})", "keys[0].time: value 1e+300 is out of range"},
        BadCurve{R"([{"time":0,"value":true}])", "[0].value: expected a number, got true or false"},
        BadCurve{R"([{"time":0,"value":0,"inTangent":"steep"}])",
                 "[0].inTangent: unknown tangent \"steep\" (Infinity or -Infinity)"},
        BadCurve{R"([{"time":0,"value":0,"outTangent":null}])", "[0].outTangent: expected a number, got null"},
        // A misspelt tangent would otherwise load silently as a flat one.
        BadCurve{R"([{"time":0,"value":0,"outTangnet":1}])",
                 "[0].outTangnet: unknown field (known: time, value, inTangent, outTangent)"},
        BadCurve{R"({"keys":[], "loop":true})", "loop: unknown field (known: keys)"}),
    [](const auto& info) { return TestSupport::CaseName(info.param.message); });

}  // namespace
}  // namespace Engine
