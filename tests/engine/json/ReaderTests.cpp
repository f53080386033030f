#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <limits>
#include <string>

#include "engine/json/Reader.h"
#include "engine/json/Writer.h"

namespace Engine::Json {
namespace {

using testing::HasSubstr;

// Everything the writer can produce comes back with the same kind, value and member order.
TEST(ReaderRoundTrip, EveryValueKind) {
  Writer w;
  w.BeginObject()
      .Key("z_first")
      .Value(true)
      .Key("false")
      .Value(false)
      .Key("null")
      .Value(nullptr)
      .Key("int")
      .Value(-7)
      .Key("int64_min")
      .Value(std::numeric_limits<std::int64_t>::min())
      .Key("uint64_max")
      .Value(std::numeric_limits<std::uint64_t>::max())
      .Key("float")
      .Value(0.1f)
      .Key("whole_float")
      .Value(3.0f)
      .Key("double")
      .Value(0.30000000000000004)
      .Key("text")
      .Value("caf\xC3\xA9 \"q\" \\ \n \x01 \xF0\x9F\x98\x80")
      .Key("array")
      .BeginArray()
      .Value(1)
      .Value("two")
      .BeginArray()
      .EndArray()
      .EndArray()
      .Key("object")
      .BeginObject()
      .Key("b")
      .Value(2)
      .Key("a")
      .Value(1)
      .EndObject()
      .EndObject();

  const Document doc = Parse(w.str());
  ASSERT_TRUE(doc.is_object());
  std::vector<std::string> keys;
  for (const auto& [key, value] : doc.items()) keys.push_back(key);
  EXPECT_EQ(keys, (std::vector<std::string>{"z_first", "false", "null", "int", "int64_min", "uint64_max", "float",
                                            "whole_float", "double", "text", "array", "object"}));

  EXPECT_TRUE(doc["z_first"].is_boolean());
  EXPECT_EQ(doc["z_first"].get<bool>(), true);
  EXPECT_EQ(doc["false"].get<bool>(), false);
  EXPECT_TRUE(doc["null"].is_null());
  EXPECT_TRUE(doc["int"].is_number_integer());
  EXPECT_FALSE(doc["int"].is_number_unsigned());
  EXPECT_EQ(doc["int"].get<std::int64_t>(), -7);
  EXPECT_EQ(doc["int64_min"].get<std::int64_t>(), std::numeric_limits<std::int64_t>::min());
  EXPECT_TRUE(doc["uint64_max"].is_number_unsigned());
  EXPECT_EQ(doc["uint64_max"].get<std::uint64_t>(), std::numeric_limits<std::uint64_t>::max());
  EXPECT_TRUE(doc["float"].is_number_float());
  EXPECT_EQ(static_cast<float>(doc["float"].get<double>()), 0.1f);
  // "3.0" reads back as a real, not an integer: the ".0" keeps the kind.
  EXPECT_TRUE(doc["whole_float"].is_number_float());
  EXPECT_EQ(doc["whole_float"].get<double>(), 3.0);
  EXPECT_EQ(doc["double"].get<double>(), 0.30000000000000004);
  EXPECT_TRUE(doc["text"].is_string());
  EXPECT_EQ(doc["text"].get<std::string>(), "caf\xC3\xA9 \"q\" \\ \n \x01 \xF0\x9F\x98\x80");
  ASSERT_EQ(doc["array"].size(), 3u);
  EXPECT_EQ(doc["array"][1].get<std::string>(), "two");
  EXPECT_TRUE(doc["array"][2].is_array());
  EXPECT_EQ(doc["object"].begin().key(), "b");
}

// Whatever bytes go in, the writer's output parses.
TEST(ReaderRoundTrip, IllFormedTextStillGivesValidJson) {
  std::string bytes;
  for (int c = 0; c < 256; ++c) bytes += static_cast<char>(c);
  bytes += "\xED\xA0\x80\xF4\x90\x80\x80\xE6\x97";
  const Document doc = Parse(Writer().BeginArray().Value(bytes).EndArray().str());
  const std::string back = doc[0].get<std::string>();
  EXPECT_EQ(back.substr(0, 128), bytes.substr(0, 128));
  EXPECT_NE(back.find("\xEF\xBF\xBD"), std::string::npos);
}

struct BadText {
  const char* text;
  const char* fragment;
};

TEST(ReaderErrors, ParseErrorsSayWhereAndWhat) {
  const BadText cases[] = {
      {"", "line 1, column 1"},
      {"{\"a\":1,}", "line 1, column 8"},
      {"{\n  \"a\": tru\n}", "invalid literal"},
      {"[1,2", "unexpected end of input"},
      {"{} trailing", "expected end of input"},
      {"[1e999]", "number overflow"},
      {"\"\xFF\"", "invalid string"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    try {
      Parse(c.text, "levels.json");
      ADD_FAILURE() << "no error";
    } catch (const ParseError& e) {
      const std::string what = e.what();
      EXPECT_THAT(what, testing::StartsWith("levels.json: parse error"));
      EXPECT_THAT(what, HasSubstr(c.fragment));
      EXPECT_EQ(what.find("[json.exception"), std::string::npos);
    }
  }
}

TEST(ReaderErrors, ANulByteIsNeverTheEndOfTheText) {
  const std::string cases[] = {
      std::string("{\"LevelIndex\":2}\0\0garbage", 25),
      std::string("{\"a\":1}\0", 8),
      std::string("[1,\0 2]", 7),
      std::string("\"a\0b\"", 5),
  };
  for (const std::string& text : cases) {
    SCOPED_TRACE(testing::PrintToString(text));
    try {
      Parse(text, "save.data");
      ADD_FAILURE() << "no error";
    } catch (const ParseError& e) {
      EXPECT_THAT(e.what(), testing::StartsWith("save.data: parse error at byte "));
      EXPECT_THAT(e.what(), HasSubstr("NUL byte"));
      EXPECT_EQ(e.Byte(), text.find('\0') + 1);
    }
  }
}

// A document nested a hundred thousand deep parses (the parser keeps its own stack) but would
// overflow the stack when copied or written out: it is refused at the first bracket too deep.
TEST(ReaderErrors, NestingBeyondTheLimitIsRefusedAndAtTheLimitReads) {
  const auto nested = [](int depth) { return std::string(depth, '[') + std::string(depth, ']'); };
  EXPECT_EQ(Parse(nested(MaxDepth)).dump(), nested(MaxDepth));
  for (const std::string& text : {nested(MaxDepth + 1), nested(100000), "{\"a\":" + nested(100000) + "}"}) {
    try {
      Parse(text, "deep.json");
      ADD_FAILURE() << "no error for " << text.size() << " bytes";
    } catch (const ParseError& e) {
      EXPECT_THAT(e.what(), HasSubstr("nested more than 512 levels deep"));
    }
  }
  // Brackets inside texts are no nesting.
  EXPECT_EQ(Parse("[\"" + std::string(1000, '[') + "\"]")[0].get<std::string>().size(), 1000u);
}

TEST(ReaderErrors, ADuplicatedMemberIsAnErrorWhenAsked) {
  const char* text = R"({"a":1,"b":{"a":2,"c":[{"d":1},{"d":2}]},"a":3})";
  EXPECT_EQ(Parse(text)["a"], 3);  // by default the last one wins
  try {
    Parse(text, "deployment.json", DuplicateMembers::Refused);
    ADD_FAILURE() << "no error";
  } catch (const ParseError& e) {
    EXPECT_STREQ(e.what(), "deployment.json: field \"a\" is given twice");
  }
  // The same name in sibling or nested objects is no duplicate.
  EXPECT_EQ(Parse(R"({"a":{"a":1},"b":[{"a":1},{"a":2}]})", "x", DuplicateMembers::Refused)["b"][1]["a"], 2);
  try {
    Parse("{\"" + std::string(100, 'k') + "\\r\\n\":1,\"" + std::string(100, 'k') + "\\r\\n\":2}", "x",
          DuplicateMembers::Refused);
    ADD_FAILURE() << "no error";
  } catch (const ParseError& e) {
    EXPECT_EQ(std::string(e.what()), "x: field \"" + std::string(40, 'k') + "\u2026\" is given twice");
  }
}

TEST(ReaderErrors, PrintableEscapesControlsAndShortens) {
  EXPECT_EQ(Printable("ok"), "ok");
  EXPECT_EQ(Printable("a\r\nb\t\x01\x7f\xc3\xa9\\"), "a\\r\\nb\\t\\x01\\x7f\\xc3\\xa9\\\\");
  EXPECT_EQ(Printable("abcdef", 3), "abc\u2026");
  EXPECT_EQ(Printable("abc", 3), "abc");
}

TEST(ReaderErrors, ParseErrorIsARuntimeError) { EXPECT_THROW(Parse("nope"), std::runtime_error); }

// Typed getters: each mistake a designer can make, and the message it gives.
struct FieldCase {
  const char* name;
  std::function<void(const Document&)> read;
  const char* message;  // the whole what() text
};

TEST(ReaderFields, ErrorsNameFileFieldAndProblem) {
  const Document level = Parse(
      R"({"speed":"fast","count":1.5,"big":3000000000,"far":1e39,"flag":1,"name":7,"pos":[1,2],"col":[1,2,"x",4],"neg":-1,"list":[]})");
  const FieldCase cases[] = {
      {"text_for_number", [](auto& o) { Field<float>(o, "speed", "levels.json"); },
       R"(levels.json: field "speed": expected a number, got text)"},
      {"missing", [](auto& o) { Field<int>(o, "lives", "levels.json"); }, R"(levels.json: field "lives": missing)"},
      {"real_for_int", [](auto& o) { Field<int>(o, "count", "levels.json"); },
       R"(levels.json: field "count": expected a whole number, got a real number 1.5)"},
      {"int_out_of_range", [](auto& o) { Field<int>(o, "big", "levels.json"); },
       R"(levels.json: field "big": value 3000000000 is out of range)"},
      {"beyond_float", [](auto& o) { Field<float>(o, "far", "levels.json"); },
       R"(levels.json: field "far": value 1e+39 is out of range)"},
      {"number_for_bool", [](auto& o) { Field<bool>(o, "flag", "levels.json"); },
       R"(levels.json: field "flag": expected true or false, got a whole number)"},
      {"number_for_text", [](auto& o) { Field<std::string>(o, "name", "levels.json"); },
       R"(levels.json: field "name": expected text, got a whole number)"},
      {"short_vector", [](auto& o) { Field<glm::vec3>(o, "pos", "levels.json"); },
       R"(levels.json: field "pos": expected an array of 3 numbers, got 2 elements)"},
      {"bad_vector_element", [](auto& o) { Field<glm::vec4>(o, "col", "levels.json"); },
       R"(levels.json: field "col"[2]: expected a number, got text)"},
      {"text_for_vector", [](auto& o) { Field<glm::vec3>(o, "speed", "levels.json"); },
       R"(levels.json: field "speed": expected an array of 3 numbers, got text)"},
      {"wrong_type_with_fallback", [](auto& o) { FieldOr<float>(o, "speed", 2.0f, "levels.json"); },
       R"(levels.json: field "speed": expected a number, got text)"},
      {"not_an_object", [](auto& o) { Field<int>(o["list"], "x", "levels.json"); },
       R"(levels.json (looking for field "x"): expected an object, got an array)"},
      {"fallback_on_non_object", [](auto& o) { FieldOr<int>(o["list"], "x", 1, "levels.json"); },
       R"(levels.json (looking for field "x"): expected an object, got an array)"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    try {
      c.read(level);
      ADD_FAILURE() << "no error";
    } catch (const FieldError& e) {
      EXPECT_EQ(std::string(e.what()), c.message);
    }
  }
}

TEST(ReaderFields, OnlyFieldsRefusesAMisspeltMemberAndNamesTheKnownOnes) {
  const Document ok = Parse(R"({"tag":"a","speed":2})");
  EXPECT_NO_THROW(OnlyFields(ok, {"tag", "speed", "colour"}, "levels.json"));
  EXPECT_NO_THROW(OnlyFields(Parse("{}"), {}, "levels.json"));
  try {
    OnlyFields(Parse(R"({"tag":"a","tagg":"b"})"), {"tag", "speed"}, "levels.json: levels[2]");
    ADD_FAILURE() << "no error";
  } catch (const FieldError& e) {
    EXPECT_STREQ(e.what(), R"(levels.json: levels[2]: field "tagg": unknown field (known: "tag", "speed"))");
  }
  try {
    OnlyFields(Parse("[1]"), {"tag"}, "levels.json");
    ADD_FAILURE() << "no error";
  } catch (const FieldError& e) {
    EXPECT_STREQ(e.what(), "levels.json: expected an object, got an array");
  }
}

TEST(ReaderFields, ReadsEveryType) {
  const Document d = Parse(R"({"b":true,"i":-3,"u":7,"l":-9000000000,"f":0.1,"w":2,"s":"hi",
    "v3":[1,2.5,-3],"v4":[0,0.5,1,1]})");
  EXPECT_EQ(Field<bool>(d, "b", "t.json"), true);
  EXPECT_EQ(Field<int>(d, "i", "t.json"), -3);
  EXPECT_EQ(Field<int>(d, "u", "t.json"), 7);
  EXPECT_EQ(Field<std::int64_t>(d, "l", "t.json"), -9000000000LL);
  EXPECT_EQ(Field<float>(d, "f", "t.json"), 0.1f);
  EXPECT_EQ(Field<double>(d, "f", "t.json"), 0.1);
  EXPECT_EQ(Field<float>(d, "w", "t.json"), 2.0f);  // a whole number is a fine real
  EXPECT_EQ(Field<std::string>(d, "s", "t.json"), "hi");
  EXPECT_EQ(Field<glm::vec3>(d, "v3", "t.json"), glm::vec3(1.0f, 2.5f, -3.0f));
  EXPECT_EQ(Field<glm::vec4>(d, "v4", "t.json"), glm::vec4(0.0f, 0.5f, 1.0f, 1.0f));
  EXPECT_EQ(FieldOr<int>(d, "absent", 12, "t.json"), 12);
  EXPECT_EQ(FieldOr<std::string>(d, "s", "fallback", "t.json"), "hi");
  EXPECT_EQ(FieldOr<glm::vec3>(d, "absent", glm::vec3(1.0f), "t.json"), glm::vec3(1.0f));
}

TEST(ReaderFields, UnsignedBeyondInt64IsOutOfRange) {
  const Document d = Parse(R"({"n":18446744073709551615})");
  EXPECT_THROW(Field<std::int64_t>(d, "n", "t.json"), FieldError);
  EXPECT_EQ(Field<double>(d, "n", "t.json"), 18446744073709551615.0);
}

}  // namespace
}  // namespace Engine::Json
