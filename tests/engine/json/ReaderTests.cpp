/*
 * Checks the JSON parser from two sides: what Writer produces must read back with the same kinds,
 * values and member order, and bad text must end in a ParseError whose message begins with the
 * name handed to Parse. The error tests call Parse inside a try block, record a failure if it
 * returns, and examine the message in the handler. Besides plain syntax errors they cover NUL
 * bytes, nesting depth and members given twice.
 */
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
  // A container that sorted its members would put "array" first, so this list fails if the written
  // order is lost.
  EXPECT_EQ(keys, (std::vector<std::string>{"z_first", "false", "null", "int", "int64_min", "uint64_max", "float",
                                            "whole_float", "double", "text", "array", "object"}));

  EXPECT_TRUE(doc["z_first"].is_boolean());
  EXPECT_EQ(doc["z_first"].get<bool>(), true);
  EXPECT_EQ(doc["false"].get<bool>(), false);
  EXPECT_TRUE(doc["null"].is_null());
  EXPECT_TRUE(doc["int"].is_number_integer());
  // Unsigned numbers count as integers as well, so this second check is what shows that -7 was
  // read as signed.
  EXPECT_FALSE(doc["int"].is_number_unsigned());
  EXPECT_EQ(doc["int"].get<std::int64_t>(), -7);
  EXPECT_EQ(doc["int64_min"].get<std::int64_t>(), std::numeric_limits<std::int64_t>::min());
  EXPECT_TRUE(doc["uint64_max"].is_number_unsigned());
  EXPECT_EQ(doc["uint64_max"].get<std::uint64_t>(), std::numeric_limits<std::uint64_t>::max());
  EXPECT_TRUE(doc["float"].is_number_float());
  // The writer put down "0.1", which reads as the double nearest 0.1 and not as 0.1f widened. Only
  // after narrowing do both sides hold the same float.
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
  // "b" was written before "a", so nested objects must keep their order too, not just the root.
  EXPECT_EQ(doc["object"].begin().key(), "b");
}

// Whatever bytes go in, the writer's output parses.
TEST(ReaderRoundTrip, IllFormedTextStillGivesValidJson) {
  // Each byte value once, in rising order, then an encoded surrogate, a code point above U+10FFFF
  // and a three-byte sequence cut short.
  std::string bytes;
  for (int c = 0; c < 256; ++c) bytes += static_cast<char>(c);
  bytes += "\xED\xA0\x80\xF4\x90\x80\x80\xE6\x97";
  const Document doc = Parse(Writer().BeginArray().Value(bytes).EndArray().str());
  const std::string back = doc[0].get<std::string>();
  // The first 128 bytes are ASCII and come back one for one, even those written as escapes. From
  // 0x80 on, replacements change the length, so the rest cannot be compared by offset and only the
  // presence of U+FFFD is checked.
  EXPECT_EQ(back.substr(0, 128), bytes.substr(0, 128));
  EXPECT_NE(back.find("\xEF\xBF\xBD"), std::string::npos);
}

// The fragment may stand anywhere in the message, so a row pins either the position or the
// wording.
struct BadText {
  const char* text;
  const char* fragment;
};

TEST(ReaderErrors, ParseErrorsSayWhereAndWhat) {
  // Columns count from 1: in {"a":1,} the brace after the stray comma is the eighth character,
  // hence column 8.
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
      // The JSON library opens its own messages with a bracketed exception tag, which must not
      // reach the reader of this message.
      EXPECT_EQ(what.find("[json.exception"), std::string::npos);
    }
  }
}

TEST(ReaderErrors, ANulByteIsNeverTheEndOfTheText) {
  // The lengths are given because a string built from a bare literal would stop at the first NUL.
  // They count the NULs: the first text is 16 bytes of JSON, 2 NULs and 7 more bytes, 25 in all.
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
      // Byte() counts from 1 while find() counts from 0: in the second text the NUL has index 7
      // and is reported as byte 8.
      EXPECT_EQ(e.Byte(), text.find('\0') + 1);
    }
  }
}

// A document nested a hundred thousand deep parses (the parser keeps its own stack) but would
// overflow the stack when copied or written out: it is refused at the first bracket too deep.
TEST(ReaderErrors, NestingBeyondTheLimitIsRefusedAndAtTheLimitReads) {
  // nested(2) gives "[[]]", so the argument is exactly the number of open levels at the deepest
  // point.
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
  // Only the root's two "a" members clash. The "a" inside "b" and the two "d" members each belong
  // to another object.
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
  // The name decodes to 100 letters and a line break. The message keeps the first 40 characters
  // and adds an ellipsis, so a long name cannot flood it.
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
  // Bytes outside printable ASCII are shown one at a time, so the two-byte é becomes two escapes.
  // A backslash is doubled, which keeps it distinct from the start of an escape.
  EXPECT_EQ(Printable("a\r\nb\t\x01\x7f\xc3\xa9\\"), "a\\r\\nb\\t\\x01\\x7f\\xc3\\xa9\\\\");
  EXPECT_EQ(Printable("abcdef", 3), "abc\u2026");
  // A text exactly as long as the limit is left whole; the ellipsis appears only when something
  // was cut.
  EXPECT_EQ(Printable("abc", 3), "abc");
}

TEST(ReaderErrors, ParseErrorIsARuntimeError) { EXPECT_THROW(Parse("nope"), std::runtime_error); }

}  // namespace
}  // namespace Engine::Json
