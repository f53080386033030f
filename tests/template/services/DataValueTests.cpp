/*
 * Checks how a DataValue is read as an integer, a float or a boolean, and how it is written back
 * as JSON. A table of JSON texts goes through the parser and FromJson, and each row is compared
 * with three readers and with ToJson. A second test builds values straight from C++ types and
 * checks their kind and equality.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <optional>

#include "engine/json/Reader.h"
#include "template/services/DataValue.h"

namespace ORV::PrototypeTemplate {
namespace {

// What each reader makes of values a hand-edited or damaged file can hold.
struct ReaderCase {
  const char* json;
  // An empty optional equals only another empty one, so a reader that answered 0 or false instead
  // of nothing would fail its row.
  std::optional<std::int32_t> asInt32;
  std::optional<float> asFloat;
  std::optional<bool> asBool;
  const char* writtenBack;
};

// A float has 24 significant bits, so 2147483647 reads as 2147483648.0f while the integer and the
// written text stay exact.
const ReaderCase kReaderCases[] = {
    {"2147483647", 2147483647, 2147483648.0f, std::nullopt, "2147483647"},
    {"2147483648", std::nullopt, 2147483648.0f, std::nullopt, "2147483648"},  // no usable 32-bit integer
    {"-2147483649", std::nullopt, -2147483648.0f, std::nullopt, "-2147483649"},
    {"18446744073709551615", std::nullopt, std::nullopt, std::nullopt, "18446744073709551615"},
    {"2.0", 2, 2.0f, std::nullopt, "2.0"},             // a whole real is the whole number
    {"1.5", std::nullopt, 1.5f, std::nullopt, "1.5"},  // not 2
    {"-0.5", std::nullopt, -0.5f, std::nullopt, "-0.5"},
    {"1e30", std::nullopt, 1e30f, std::nullopt, "1e+30"},
    {"1e300", std::nullopt, std::nullopt, std::nullopt, "1e+300"},  // kept as written, not turned to null
    {"true", std::nullopt, std::nullopt, true, "true"},             // true is not 1
    {"false", std::nullopt, std::nullopt, false, "false"},
    {"1", 1, 1.0f, std::nullopt, "1"},  // and 1 is not true
    {"\"12\"", std::nullopt, std::nullopt, std::nullopt, "\"12\""},
    {"[1,2]", std::nullopt, std::nullopt, std::nullopt, "[1,2]"},
    {"{\"a\":{\"b\":1}}", std::nullopt, std::nullopt, std::nullopt, "{\"a\":{\"b\":1}}"},
    {"null", std::nullopt, std::nullopt, std::nullopt, "null"},
};

TEST(DataValueTest, ReadersConvertOrAnswerNoUsableValue) {
  for (const ReaderCase& c : kReaderCases) {
    // The rows share the same checks, so the trace tells which JSON text failed.
    SCOPED_TRACE(c.json);
    const DataValue value = DataValue::FromJson(Engine::Json::Parse(c.json));
    EXPECT_EQ(value.AsInt32(), c.asInt32);
    EXPECT_EQ(value.AsFloat(), c.asFloat);
    EXPECT_EQ(value.AsBool(), c.asBool);
    EXPECT_EQ(value.ToJson(), c.writtenBack);
  }
}

TEST(DataValueTest, KindsAndEquality) {
  EXPECT_EQ(DataValue(7).kind(), DataValue::Kind::Integer);
  EXPECT_EQ(DataValue(std::int64_t{7}), DataValue(7));
  EXPECT_EQ(DataValue(0.5f).kind(), DataValue::Kind::Real);
  EXPECT_EQ(DataValue(true).kind(), DataValue::Kind::Boolean);
  EXPECT_EQ(DataValue("x").kind(), DataValue::Kind::Text);
  // The cast makes this a null text pointer, which must give the null kind and not empty text.
  EXPECT_TRUE(DataValue(static_cast<const char*>(nullptr)).IsNull());
  EXPECT_NE(DataValue(1), DataValue(true));
  // JSON has no notation for NaN.
  EXPECT_EQ(DataValue(std::numeric_limits<float>::quiet_NaN()).ToJson(), "null");
}

}  // namespace
}  // namespace ORV::PrototypeTemplate
