// The designer-data reader: every refusal names the file, the field path and what was wrong, in one
// form ("file: path: what").

#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <glm/vec3.hpp>
#include <string>
#include <string_view>
#include <vector>

#include "engine/json/Value.h"
#include "tests/support/CaseName.h"
#include "tests/support/MessageOf.h"

namespace Engine::Json {
namespace {

// Shared by the refusal table and by ReadsRequiredAndOptionalFieldsWithTheirPaths, so a change
// here can break both. The odd values are deliberate inputs: a negative interval, a real where a
// whole number is asked for, a text count, the extra "tagg", and a position with two elements
// instead of three.
constexpr const char* kFight = R"({
  "enemy": {"attackInterval": -1, "damage": 12.5, "name": "Brute"},
  "levels": [{"count": 2}, {"count": "many"}, {"count": 7, "tagg": "Door"}],
  "position": [0, 1],
  "player": {"speed": 4, "side": "Middle"}
})";

// One read that must be refused. `read` is handed the root value and its result is dropped, since
// the call is expected to throw. The label names the test in the parameterized suite and marks the
// trace in the loop of ConversionsRefuseWhatDoesNotFitTheirType.
struct Refusal {
  const char* label;
  std::function<void(const Value&)> read;
  const char* message;  // the whole what()
};

class ValueRefusalTest : public ::testing::TestWithParam<Refusal> {};

TEST_P(ValueRefusalTest, NamesFileFieldPathAndWhatWasWrong) {
  // Parsed outside the try block, so the handler sees only what the read itself throws. Another
  // exception type is not caught there and fails the test as well.
  const DataFile data(kFight, "assets/fight.json");
  try {
    GetParam().read(data.root());
    FAIL() << "no error";
  } catch (const FieldError& e) {
    EXPECT_STREQ(e.what(), GetParam().message);
  }
}

// A nested value adds its names and indexes to the path, as in "levels[2].count", with indexes
// counted from 0. The root has no path, so a refusal about the root itself goes straight from the
// file name to the reason. Labels contain spaces, which gtest does not allow in test names, so
// they pass through CaseName; the resulting names must also be unique within the suite.
INSTANTIATE_TEST_SUITE_P(
    Table, ValueRefusalTest,
    ::testing::Values(
        Refusal{"missing required", [](const Value& v) { v.Required("enemy").Get<float>("cooldown"); },
                "assets/fight.json: enemy.cooldown: missing"},
        Refusal{"wrong type", [](const Value& v) { v.Required("enemy").Get<std::string>("damage"); },
                "assets/fight.json: enemy.damage: expected text, got a real number"},
        Refusal{"whole number wanted", [](const Value& v) { v.Required("enemy").Get<int>("damage"); },
                "assets/fight.json: enemy.damage: expected a whole number, got a real number 12.5"},
        Refusal{"out of range",
                [](const Value& v) { v.Required("enemy").Get<float>("attackInterval", Range::Above(0)); },
                "assets/fight.json: enemy.attackInterval: must be above 0 (got -1)"},
        Refusal{"optional out of range",
                [](const Value& v) { v.Required("enemy").GetOr<float>("attackInterval", 1.0f, Range::AtLeast(0)); },
                "assets/fight.json: enemy.attackInterval: must be at least 0 (got -1)"},
        Refusal{"optional of the wrong type", [](const Value& v) { v.Required("enemy").GetOr<bool>("name", false); },
                "assets/fight.json: enemy.name: expected true or false, got text"},
        Refusal{"array expected", [](const Value& v) { v.Elements(); },
                "assets/fight.json: expected an array, got an object"},
        Refusal{"between",
                [](const Value& v) { v.Required("levels").Elements()[2].Get<int>("count", Range::Between(1, 5)); },
                "assets/fight.json: levels[2].count: must be 1 to 5 (got 7)"},
        Refusal{
            "open above, closed below",
            [](const Value& v) { v.Required("levels").Elements()[2].Get<int>("count", Range::Above(0.5).AtMost(5)); },
            "assets/fight.json: levels[2].count: must be above 0.5 and at most 5 (got 7)"},
        Refusal{"unknown field",
                [](const Value& v) {
                  // "position" is the one member left out of this list, so it is certain which
                  // field the message names.
                  v.Only({"enemy", "levels", "player"});
                },
                "assets/fight.json: position: unknown field (known: enemy, levels, player)"},
        Refusal{"nested unknown field", [](const Value& v) { v.Required("levels").Elements()[2].Only({"count"}); },
                "assets/fight.json: levels[2].tagg: unknown field (known: count)"},
        Refusal{"array index in the path", [](const Value& v) { v.Required("levels").Elements()[1].Get<int>("count"); },
                "assets/fight.json: levels[1].count: expected a whole number, got text"},
        Refusal{"too few elements", [](const Value& v) { v.Required("position").Elements(3); },
                "assets/fight.json: position: needs at least 3 elements, got 2"},
        Refusal{"vector of the wrong length", [](const Value& v) { v.Get<glm::vec3>("position"); },
                "assets/fight.json: position: expected an array of 3 numbers, got 2 elements"},
        Refusal{"object expected", [](const Value& v) { v.Required("position").Get<int>("x"); },
                "assets/fight.json: position: expected an object, got an array"},
        Refusal{"unknown choice",
                [](const Value& v) {
                  // The second argument is the noun in the message: "unknown side" instead of a
                  // general word. Two choices are joined by "or" alone.
                  v.Required("player").Required("side").OneOf({"Left", "Right"}, "side");
                },
                "assets/fight.json: player.side: unknown side \"Middle\" (Left or Right)"},
        Refusal{"choice of the wrong kind",
                [](const Value& v) {
                  // The kind is refused before any choice is compared, so the message lists the
                  // choices and the kind found, not the value 4. With three choices, commas come
                  // before the final "or".
                  v.Required("player").Required("speed").OneOf({"A", "B", "C"});
                },
                "assets/fight.json: player.speed: expected one of A, B or C, got a whole number"},
        Refusal{"a check of the loader's own", [](const Value& v) { v.Required("player").FailAt("legs", "needs two"); },
                "assets/fight.json: player.legs: needs two"}),
    [](const auto& info) { return TestSupport::CaseName(info.param.label); });

TEST(ValueTest, ReadsRequiredAndOptionalFieldsWithTheirPaths) {
  const DataFile data(kFight, "fight.json");
  const Value enemy = data.root().Required("enemy");
  EXPECT_EQ(enemy.path(), "enemy");
  EXPECT_FLOAT_EQ(enemy.Get<float>("damage", Range::Above(0)), 12.5f);
  EXPECT_EQ(enemy.GetOr<std::string>("name", "x"), "Brute");
  EXPECT_EQ(enemy.GetOr<int>("absent", 3, Range::Between(1, 5)), 3);  // the fallback is not checked
  // Has and Optional report an absent field through their result, where Required would throw.
  EXPECT_FALSE(enemy.Has("absent"));
  EXPECT_FALSE(enemy.Optional("absent").has_value());
  // The argument is a minimum and is met exactly here; in the refusal table the same 3 fails on
  // the two-element "position".
  const auto levels = data.root().Required("levels").Elements(3);
  ASSERT_EQ(levels.size(), 3u);
  EXPECT_EQ(levels[2].path(), "levels[2]");
  EXPECT_EQ(levels[2].Required("count").path(), "levels[2].count");
  const auto members = data.root().Members();
  ASSERT_EQ(members.size(), 4u);
  EXPECT_EQ(members[3].first, "player");  // file order
  // OneOf returns the index within the list it was given, not the text: "Middle" is second, so 1.
  EXPECT_EQ(members[3].second.Required("side").OneOf({"Left", "Middle"}), 1u);
}

TEST(ValueTest, TheRootIsNamedByTheFileAndParseErrorsToo) {
  try {
    // "[1]" is valid JSON, so construction succeeds and the refusal comes only when a member is
    // asked of the array.
    DataFile data("[1]", "levels.json");
    data.root().Required("Levels");
    FAIL();
  } catch (const FieldError& e) {
    EXPECT_STREQ(e.what(), "levels.json: expected an object, got an array");
  }
  // Bad syntax is reported by the constructor, as a ParseError and not a FieldError, so code that
  // catches only FieldError around its reads does not see it.
  EXPECT_THROW(DataFile("{\"a\": ", "levels.json"), ParseError);
  // A member given twice would let the first silently lose.
  try {
    // DataFile refuses repeated members without being asked, at any depth shown here, unlike
    // Parse, whose default keeps the last one.
    DataFile data(R"({"a": {"b": 1, "b": 2}})", "levels.json");
    FAIL();
  } catch (const ParseError& e) {
    EXPECT_STREQ(e.what(), "levels.json: field \"b\" is given twice");
  }
}

// Each conversion's refusals, with the field path a vector element adds.
TEST(ValueTest, ConversionsRefuseWhatDoesNotFitTheirType) {
  // Each number is valid JSON and fails only against the type asked for. 3000000000 is above the
  // int limit of 2147483647, 1e39 is above the largest float of about 3.4e38 yet fits a double,
  // and 18446744073709551615 is 2^64 - 1, twice the int64 range. A number too large even for a
  // double, such as 1e999, would already be refused by the parser.
  const DataFile data(
      R"({"speed":"fast","count":1.5,"big":3000000000,"far":1e39,"flag":1,"name":7,"pos":[1,2],"col":[1,2,"x",4],"huge":18446744073709551615})",
      "levels.json");
  // The reads start at the root, so the paths in the messages are bare field names without a
  // prefix.
  const Value level = data.root();
  // The same struct as in the parameterized table, but these rows run in one test because they
  // read another document. In the "col" row the conversion reaches the third element before
  // failing, so the path names that element and not the whole array.
  const Refusal cases[] = {
      {"text for a number", [](const Value& v) { v.Get<float>("speed"); },
       "levels.json: speed: expected a number, got text"},
      {"real for a whole number", [](const Value& v) { v.Get<int>("count"); },
       "levels.json: count: expected a whole number, got a real number 1.5"},
      {"beyond int", [](const Value& v) { v.Get<int>("big"); }, "levels.json: big: value 3000000000 is out of range"},
      {"beyond int64", [](const Value& v) { v.Get<std::int64_t>("huge"); },
       "levels.json: huge: value 18446744073709551615 is out of range"},
      {"beyond float", [](const Value& v) { v.Get<float>("far"); }, "levels.json: far: value 1e+39 is out of range"},
      {"number for a flag", [](const Value& v) { v.Get<bool>("flag"); },
       "levels.json: flag: expected true or false, got a whole number"},
      {"number for text", [](const Value& v) { v.Get<std::string>("name"); },
       "levels.json: name: expected text, got a whole number"},
      {"short vector", [](const Value& v) { v.Get<glm::vec3>("pos"); },
       "levels.json: pos: expected an array of 3 numbers, got 2 elements"},
      {"bad vector element", [](const Value& v) { v.Get<glm::vec4>("col"); },
       "levels.json: col[2]: expected a number, got text"},
      {"text for a vector", [](const Value& v) { v.Get<glm::vec3>("speed"); },
       "levels.json: speed: expected an array of 3 numbers, got text"},
  };
  for (const Refusal& c : cases) {
    SCOPED_TRACE(c.label);
    // An EXPECT lets the remaining rows run after a mismatch; the trace above tells which row it
    // was.
    EXPECT_EQ(TestSupport::MessageOf<FieldError>([&] { c.read(level); }), c.message);
  }
}

TEST(ValueTest, ConversionsReadEveryType) {
  // Numbers are written both with and without a point, because the real conversions must take
  // either form. Inside the vectors the two are mixed.
  const DataFile data(R"({"b":true,"i":-3,"u":7,"l":-9000000000,"f":0.1,"w":2,"s":"hi",
    "v3":[1,2.5,-3],"v4":[0,0.5,1,1],"huge":18446744073709551615})",
                      "t.json");
  const Value d = data.root();
  EXPECT_EQ(d.Get<bool>("b"), true);
  EXPECT_EQ(d.Get<int>("i"), -3);
  EXPECT_EQ(d.Get<int>("u"), 7);
  // Needs more than 32 bits, so a conversion that went through int would lose the value.
  EXPECT_EQ(d.Get<std::int64_t>("l"), -9000000000LL);
  // Compared exactly, not within a tolerance: the same text must give the float nearest 0.1 here
  // and the double nearest 0.1 in the next line.
  EXPECT_EQ(d.Get<float>("f"), 0.1f);
  EXPECT_EQ(d.Get<double>("f"), 0.1);
  EXPECT_EQ(d.Get<float>("w"), 2.0f);  // a whole number is a fine real
  EXPECT_EQ(d.Get<std::string>("s"), "hi");
  EXPECT_EQ(d.Get<glm::vec3>("v3"), glm::vec3(1.0f, 2.5f, -3.0f));
  EXPECT_EQ(d.Get<glm::vec4>("v4"), glm::vec4(0.0f, 0.5f, 1.0f, 1.0f));
  // The fallback is returned as given when the field is absent; no array is needed to build the
  // vector.
  EXPECT_EQ(d.GetOr<glm::vec3>("absent", glm::vec3(1.0f)), glm::vec3(1.0f));
  // A double cannot hold 2^64 - 1 exactly. The value read and the literal both round to 2^64, so
  // the comparison is exact.
  EXPECT_EQ(d.Get<double>("huge"), 18446744073709551615.0);  // beyond int64, still a real
}

TEST(ValueTest, OnlyTakesTheKnownNamesFromAList) {
  const DataFile data(R"({"tag":"a","tagg":"b"})", "levels.json");
  // Only takes a container built at run time as well as the braced lists used in the refusal
  // table; the message keeps the order of the list.
  const std::vector<std::string_view> known{"tag", "speed"};
  EXPECT_EQ(TestSupport::MessageOf<FieldError>([&] { data.root().Only(known); }),
            "levels.json: tagg: unknown field (known: tag, speed)");
  // An empty list permits no member at all, which an empty object satisfies. The temporary
  // DataFile lives until the end of the full expression, so the root stays usable during the call.
  EXPECT_NO_THROW(DataFile("{}", "levels.json").root().Only(std::vector<std::string_view>{}));
}

// A file that holds keys: the parser's account could quote one, so only the position is given.
TEST(ValueTest, PositionOnlyParseErrorsQuoteNothingOfTheText) {
  // The comma between the two texts is missing. The parser stops at the second one, whose closing
  // quote is byte 27 counted from 1, and that is the number expected below.
  const std::string secret = R"({"key": "S3CRETKEY" "other"})";
  const std::string full = TestSupport::MessageOf<ParseError>([&] { DataFile(secret, "keys.json"); });
  // Only the file name at the front is checked, since the rest of this message is the parser's own
  // wording.
  EXPECT_EQ(full.rfind("keys.json: ", 0), 0u) << full;
  const std::string quiet =
      TestSupport::MessageOf<ParseError>([&] { DataFile(secret, "keys.json", ParseDetail::PositionOnly); });
  // Compared as a whole, so that no piece of the text can slip into the message beside the
  // position.
  EXPECT_EQ(quiet, "keys.json: not valid JSON (parse error at byte 27)");
  // A member given twice is still named (a name, never a value).
  EXPECT_EQ(TestSupport::MessageOf<ParseError>(
                [] { DataFile(R"({"key": "S3CRET", "key": "S3CRET"})", "keys.json", ParseDetail::PositionOnly); }),
            "keys.json: field \"key\" is given twice");
}

// Unrelated to the reader's own error types, so the test below fails if one of those gets through
// unconverted. The inherited constructors let it be built from a message.
struct LoaderError : std::runtime_error {
  using std::runtime_error::runtime_error;
};

TEST(ValueTest, ReadingTurnsTheReadersErrorsIntoTheLoaders) {
  // This failure comes from parsing and the next one from a missing field, so both of the reader's
  // error types are shown to be converted.
  EXPECT_THROW(Reading<LoaderError>([] { DataFile("{", "a.json"); }), LoaderError);
  EXPECT_THROW(Reading<LoaderError>([] { DataFile("{}", "a.json").root().Required("x"); }), LoaderError);
  // Without an error, Reading hands back what the callable returned.
  EXPECT_EQ(Reading<LoaderError>([] { return DataFile("{\"x\": 2}", "a.json").root().Get<int>("x"); }), 2);
}

}  // namespace
}  // namespace Engine::Json
