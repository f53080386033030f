/*
 * Pins the exact text the JSON writer produces. Each table row runs the writer while kCases is
 * being initialised and stores the result beside the expected text, so the parameterized test only
 * compares two strings. The remaining tests sweep the ASCII bytes and a wide range of magnitudes,
 * and check that calls in a wrong order throw std::logic_error. Because the table is filled before
 * main, an exception thrown by a row would end the program before a test has run.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <stdexcept>
#include <string>

#include "engine/json/Writer.h"

namespace Engine::Json {
namespace {

// Holds finished output instead of an input, so values of different types, escaped texts and whole
// documents fit in one table.
struct Case {
  const char* name;
  std::string json;      // what the writer produced
  std::string expected;  // what it must be
};

// gtest finds this through the namespace of Case, so it must stay beside the struct. Without it a
// failing row would be printed as raw bytes.
void PrintTo(const Case& c, std::ostream* os) { *os << c.name; }

// Taking T by value keeps the caller's own type: 0.1f is written as a float and 0.1 as a double. A
// literal such as "yes" decays to const char*, which is the case the c_string_is_text row needs.
template <typename T>
std::string One(T value) {
  Writer w;
  w.Value(value);
  return w.str();
}

// Takes a view so that a row can pass an explicit length, as the nul row does to get beyond its
// zero byte.
std::string Q(std::string_view text) { return Quote(text); }

// Float rows expect the fewest digits that read back as the same float: 123456789.0f is stored as
// 123456792, and 123456790 is enough to find it again. In the ill-formed rows the count of U+FFFD
// follows from where a sequence breaks. After E0 the next byte must be A0 to BF, so E0 80 AF
// breaks at once and gives three, while F0 9F 98 is a correct beginning cut short and gives one.
const Case kCases[] = {
    // Single-precision reals: shortest round trip, ".0" when the text would read as an integer.
    {"float_whole", One(3.0f), "3.0"},
    {"float_tenth", One(0.1f), "0.1"},
    {"float_small_exponent", One(1e-07f), "1e-07"},
    {"float_two_pow_24", One(16777216.0f), "16777216.0"},
    {"float_rounds_to_nearest", One(123456789.0f), "123456790.0"},
    {"float_negative_zero", One(-0.0f), "-0.0"},
    {"float_zero", One(0.0f), "0.0"},
    {"float_negative", One(-2.5f), "-2.5"},
    {"float_negative_large", One(-123456789.0f), "-123456790.0"},
    {"float_large_whole", One(4294967296.0f), "4294967300.0"},
    {"float_exact_large", One(33554432.0f), "33554432.0"},
    {"float_large_exponent", One(1e20f), "1e+20"},
    {"float_max", One(std::numeric_limits<float>::max()), "3.4028235e+38"},
    {"float_nan_is_null", One(std::numeric_limits<float>::quiet_NaN()), "null"},
    {"float_inf_is_null", One(std::numeric_limits<float>::infinity()), "null"},
    {"float_minus_inf_is_null", One(-std::numeric_limits<float>::infinity()), "null"},
    {"double_tenth", One(0.1), "0.1"},
    {"double_whole", One(2.0), "2.0"},
    {"double_large_whole", One(123456789012345678901.0), "123456789012345680000.0"},
    {"double_two_pow_53", One(9007199254740992.0), "9007199254740992.0"},
    {"double_precise", One(0.1 + 0.2), "0.30000000000000004"},
    {"double_nan_is_null", One(std::numeric_limits<double>::quiet_NaN()), "null"},
    // Integers as digits, whichever integer type the caller has.
    {"int_zero", One(0), "0"},
    {"int_negative", One(-42), "-42"},
    {"int64_min", One(std::numeric_limits<std::int64_t>::min()), "-9223372036854775808"},
    {"int64_max", One(std::numeric_limits<std::int64_t>::max()), "9223372036854775807"},
    {"uint64_max", One(std::numeric_limits<std::uint64_t>::max()), "18446744073709551615"},
    {"unsigned_short", One(static_cast<unsigned short>(65535)), "65535"},
    {"bool_true", One(true), "true"},
    {"bool_false", One(false), "false"},
    {"null", One(nullptr), "null"},
    // A const char* is text, never a boolean.
    {"c_string_is_text", One("yes"), R"("yes")"},
    {"std_string_is_text", One(std::string("a b")), R"("a b")"},
    // Escapes: only the ones JSON requires.
    {"quote_and_backslash", Q("say \"hi\" \\ bye"), R"("say \"hi\" \\ bye")"},
    {"slash_not_escaped", Q("a/b"), R"("a/b")"},
    {"short_forms", Q("\b\f\n\r\t"), R"("\b\f\n\r\t")"},
    {"nul", Q(std::string_view("a\0b", 3)), R"("a\u0000b")"},
    {"control_01", Q("\x01"), R"("\u0001")"},
    {"control_0b", Q("\x0b"), R"("\u000b")"},
    {"control_1f", Q("\x1f"), R"("\u001f")"},
    {"del_passes", Q("\x7f"), "\"\x7f\""},
    {"space_passes", Q(" "), R"(" ")"},
    // Well-formed UTF-8 passes through unchanged.
    {"two_byte", Q("caf\xC3\xA9"), "\"caf\xC3\xA9\""},
    {"three_byte", Q("\xE6\x97\xA5\xE6\x9C\xAC"), "\"\xE6\x97\xA5\xE6\x9C\xAC\""},
    {"four_byte_emoji", Q("\xF0\x9F\x98\x80"), "\"\xF0\x9F\x98\x80\""},
    {"max_code_point", Q("\xF4\x8F\xBF\xBF"), "\"\xF4\x8F\xBF\xBF\""},
    {"last_before_surrogates", Q("\xED\x9F\xBF"), "\"\xED\x9F\xBF\""},
    {"u_fffd_itself", Q("\xEF\xBF\xBD"), "\"\xEF\xBF\xBD\""},
    // Ill-formed UTF-8: each maximal bad subsequence becomes one U+FFFD.
    {"lone_continuation", Q("a\x80z"), "\"a\xEF\xBF\xBDz\""},
    {"invalid_lead_ff", Q("\xFF"), "\"\xEF\xBF\xBD\""},
    {"invalid_lead_f5", Q("\xF5\x80\x80\x80"), "\"\xEF\xBF\xBD\xEF\xBF\xBD\xEF\xBF\xBD\xEF\xBF\xBD\""},
    {"overlong_c0", Q("\xC0\xAF"), "\"\xEF\xBF\xBD\xEF\xBF\xBD\""},
    {"overlong_e0", Q("\xE0\x80\xAF"), "\"\xEF\xBF\xBD\xEF\xBF\xBD\xEF\xBF\xBD\""},
    {"overlong_f0", Q("\xF0\x8F\xBF\xBF"), "\"\xEF\xBF\xBD\xEF\xBF\xBD\xEF\xBF\xBD\xEF\xBF\xBD\""},
    {"surrogate_high", Q("\xED\xA0\x80"), "\"\xEF\xBF\xBD\xEF\xBF\xBD\xEF\xBF\xBD\""},
    {"surrogate_low", Q("\xED\xBF\xBF"), "\"\xEF\xBF\xBD\xEF\xBF\xBD\xEF\xBF\xBD\""},
    {"above_max", Q("\xF4\x90\x80\x80"), "\"\xEF\xBF\xBD\xEF\xBF\xBD\xEF\xBF\xBD\xEF\xBF\xBD\""},
    {"truncated_at_end", Q("ab\xE6\x97"), "\"ab\xEF\xBF\xBD\""},
    {"truncated_before_ascii", Q("\xE6\x97z"), "\"\xEF\xBF\xBDz\""},
    {"truncated_four_then_good", Q("\xF0\x9F\x98\xC3\xA9"), "\"\xEF\xBF\xBD\xC3\xA9\""},
    {"truncated_before_quote", Q("\xC3\""), "\"\xEF\xBF\xBD\\\"\""},
    {"keys_are_escaped_too", Writer().BeginObject().Key("a\"\n\xFF").Value(1).EndObject().str(),
     "{\"a\\\"\\n\xEF\xBF\xBD\":1}"},
    // Structure: compact, insertion order, nesting.
    {"empty_object", Writer().BeginObject().EndObject().str(), "{}"},
    {"empty_array", Writer().BeginArray().EndArray().str(), "[]"},
    {"insertion_order", Writer().BeginObject().Key("z").Value(1).Key("a").Value(2).Key("m").Value(3).EndObject().str(),
     R"({"z":1,"a":2,"m":3})"},
    {"nested",
     Writer()
         .BeginObject()
         .Key("events")
         .BeginArray()
         .BeginObject()
         .Key("t")
         .Value("x")
         .Key("n")
         .Value(nullptr)
         .EndObject()
         .BeginArray()
         .Value(1.5f)
         .Value(false)
         .EndArray()
         .BeginObject()
         .EndObject()
         .EndArray()
         .Key("ok")
         .Value(true)
         .EndObject()
         .str(),
     R"({"events":[{"t":"x","n":null},[1.5,false],{}],"ok":true})"},
    {"raw_value", Writer().BeginArray().Value(1).RawValue(R"({"pre":[1,2]})").Value(2).EndArray().str(),
     R"([1,{"pre":[1,2]},2])"},
};

class WriterCase : public testing::TestWithParam<Case> {};

TEST_P(WriterCase, WritesExactText) { EXPECT_EQ(GetParam().json, GetParam().expected); }

// Row names become test names unchanged, so each must be unique and made of letters, digits and
// underscores only.
INSTANTIATE_TEST_SUITE_P(Table, WriterCase, testing::ValuesIn(kCases),
                         [](const testing::TestParamInfo<Case>& info) { return std::string(info.param.name); });

// Every byte below 0x20 is escaped, and nothing else in ASCII except '"' and '\'.
TEST(WriterEscapes, EveryAsciiByte) {
  // Stops at 0x7F because a byte from 0x80 up cannot be judged alone: its treatment depends on the
  // bytes around it.
  for (int c = 0; c < 0x80; ++c) {
    // Built by count and character, so that c == 0 gives a text of one NUL and not an empty one.
    const std::string quoted = Quote(std::string(1, static_cast<char>(c)));
    SCOPED_TRACE(c);
    if (c < 0x20) {
      // Index 0 is the opening quote, so the encoded byte begins at index 1.
      EXPECT_EQ(quoted[1], '\\');
      if (c != '\b' && c != '\f' && c != '\n' && c != '\r' && c != '\t') {
        // The escape is six characters and the terminator makes seven, so eight bytes are enough.
        char expected[8];
        std::snprintf(expected, sizeof expected, "\\u%04x", c);
        EXPECT_EQ(quoted, "\"" + std::string(expected) + "\"");
      }
    } else if (c == '"' || c == '\\') {
      EXPECT_EQ(quoted, std::string("\"\\") + static_cast<char>(c) + "\"");
    } else {
      EXPECT_EQ(quoted, std::string("\"") + static_cast<char>(c) + "\"");
    }
  }
}

// Every float that prints without '.' or 'e' gets ".0"; sample a spread of magnitudes.
TEST(WriterNumbers, WholeFloatsAlwaysCarryAPoint) {
  // All values stay whole: 1, 7, 49 and so on, and once a product no longer fits the 24-bit
  // mantissa, rounding still lands on a whole number. The range runs far enough to meet both plain
  // digits and exponents.
  for (float f = 1.0f; f < 1e30f; f *= 7.0f) {
    const std::string text = FormatFloat(f);
    SCOPED_TRACE(text);
    // Either mark makes a reader take the number as a real, so "1e+20" needs no ".0" added.
    EXPECT_NE(text.find_first_of(".e"), std::string::npos);
    // Exact equality: the shortened digits must lead back to the very same float.
    EXPECT_EQ(std::stof(text), f);
  }
  for (double d = 1.0; d < 1e300; d *= 7.0) {
    const std::string text = FormatDouble(d);
    SCOPED_TRACE(text);
    EXPECT_NE(text.find_first_of(".e"), std::string::npos);
    EXPECT_EQ(std::stod(text), d);
  }
}

// In each line the calls before the last are in a legal order, so it is the last one that must
// throw. The cases are a value in an object without a key, a key in an array or at the top level,
// two keys in a row, a key left without its value, a bracket of the wrong kind, a close with
// nothing open, and a second value at the top level.
TEST(WriterMisuse, RaisesInsteadOfWritingBadJson) {
  EXPECT_THROW(Writer().BeginObject().Value(1), std::logic_error);
  EXPECT_THROW(Writer().BeginArray().Key("a"), std::logic_error);
  EXPECT_THROW(Writer().Key("a"), std::logic_error);
  EXPECT_THROW(Writer().BeginObject().Key("a").Key("b"), std::logic_error);
  EXPECT_THROW(Writer().BeginObject().Key("a").EndObject(), std::logic_error);
  EXPECT_THROW(Writer().BeginObject().EndArray(), std::logic_error);
  EXPECT_THROW(Writer().EndArray(), std::logic_error);
  EXPECT_THROW(Writer().Value(1).Value(2), std::logic_error);
}

TEST(WriterMisuse, CompleteOnlyAfterOneWholeValue) {
  Writer w;
  EXPECT_FALSE(w.Complete());
  w.BeginArray();
  // Some output exists by now, but the array is still open, so having text is not enough to be
  // complete.
  EXPECT_FALSE(w.Complete());
  w.EndArray();
  EXPECT_TRUE(w.Complete());
}

}  // namespace
}  // namespace Engine::Json
