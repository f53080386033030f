/*
 * Checks how events are built, written as a JSON batch and read back. A builder takes the type and
 * value first, then named fields, and Build hands out an event whose field order is kept all the
 * way into the text. The writing tests compare whole strings rather than parsed values, so one
 * changed escape, comma or digit fails them. Expected texts come from literals, from
 * std::to_string, from events written alone, or from the general JSON writer. The reading tests
 * then send written text back through FromJson and list inputs it must refuse.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <random>
#include <stdexcept>
#include <string>
#include <vector>

#include "engine/json/Writer.h"
#include "kit/base/utils/Precondition.h"
#include "kit/event/Event.h"
#include "tests/support/MessageOf.h"

namespace {

using ORV::Kit::EventKit::Event;
using ORV::Kit::EventKit::EventValue;

using TestSupport::MessageOf;

TEST(EventBuilder, StartsWithTypeAndValueAndKeepsInsertionOrder) {
  // The constructor itself puts the two leading fields, so an event without any Put already has
  // size 2. An empty value is a real field, not a missing one.
  Event::Builder builder("x", "");
  Event event = builder.Build();
  ASSERT_EQ(event.fields().size(), 2u);
  EXPECT_EQ(event.fields()[0].first, "event_type");
  EXPECT_EQ(event.fields()[0].second, EventValue(std::string("x")));
  EXPECT_EQ(event.fields()[1].first, "value");
  EXPECT_EQ(event.fields()[1].second, EventValue(std::string("")));

  // The names are out of alphabetical order on purpose: a sorted container would move "alpha" in
  // front of "zeta" and fail the comparison. The argument types also pick the value kind, so "t"
  // must arrive as text and not decay from a pointer to a boolean.
  builder.Put("zeta", 1).Put("alpha", true).Put("mid", nullptr).Put("text", "t");
  EXPECT_EQ(Event::ToJson({builder.Build()}),
            R"({"events":[{"event_type":"x","value":"","zeta":1,"alpha":true,"mid":null,"text":"t"}]})");
}

TEST(EventBuilder, RejectsNullsAndRepeatedNames) {
  // Type and value are each checked in the constructor, so a null fails before there is a builder
  // to Put into.
  EXPECT_EQ(MessageOf([] { Event::Builder(std::nullopt, "v"); }), "Should not be null");
  EXPECT_EQ(MessageOf([] { Event::Builder("t", std::nullopt); }), "Should not be null");
  EXPECT_THROW(Event::Builder("t", std::nullopt), ORV::Kit::BaseKit::Utils::ArgumentNullException);
  Event::Builder builder("t", "v");
  EXPECT_EQ(MessageOf([&] { builder.Put(std::nullopt, "a"); }), "Should not be null");
  // The names put by the constructor count as taken, so a caller cannot overwrite the type or
  // value through Put.
  EXPECT_EQ(MessageOf([&] { builder.Put("value", "again"); }), "Key already put: value");
  EXPECT_EQ(MessageOf([&] { builder.Put("event_type", 3); }), "Key already put: event_type");
  // A failed Put leaves the builder as it was.
  EXPECT_EQ(builder.fields().size(), 2u);
  // 1 << 63 is 9223372036854775808, one above the largest signed 64-bit integer. It has to throw,
  // because a plain conversion would turn it into a negative number.
  EXPECT_THROW(builder.Put("huge", std::uint64_t{1} << 63), std::out_of_range);
  // Other integer types are stored as std::int64_t. The fields land at indexes 2 and 3, which also
  // shows that none of the failed Puts above left an entry behind.
  builder.Put("u", std::uint64_t{7}).Put("l", -3L);
  EXPECT_EQ(builder.fields()[2].second, EventValue(std::int64_t{7}));
  EXPECT_EQ(builder.fields()[3].second, EventValue(std::int64_t{-3}));
  // A null C string is a null value, never the boolean true.
  const char* nothing = nullptr;
  // Passed as a typed pointer variable, since a literal nullptr has a type of its own and would
  // not exercise the C string case.
  builder.Put("n", nothing);
  EXPECT_EQ(builder.fields().back().second, EventValue(nullptr));
}

TEST(EventBuilder, BuiltEventIsACopy) {
  Event::Builder builder("t", "v");
  Event first = builder.Build();
  // Put after Build changes only the builder: the first event keeps 2 fields and the next Build
  // gives 3.
  builder.Put("later", 1);
  EXPECT_EQ(first.fields().size(), 2u);
  EXPECT_EQ(builder.Build().fields().size(), 3u);
}

// One value and the exact text it must become; the name only labels a failure.
struct JsonCase {
  const char* name;
  EventValue value;
  const char* json;
};

TEST(EventToJson, WritesEachValueKindExactly) {
  const JsonCase cases[] = {
      {"zero", std::int64_t{0}, "0"},
      {"negative", std::int64_t{-42}, "-42"},
      {"millis", std::int64_t{1735689600123}, "1735689600123"},
      {"max", std::numeric_limits<std::int64_t>::max(), "9223372036854775807"},
      {"min", std::numeric_limits<std::int64_t>::min(), "-9223372036854775808"},
      {"true", true, "true"},
      {"false", false, "false"},
      {"null", nullptr, "null"},
      {"empty", std::string(), R"("")"},
      {"quote and backslash", std::string(R"(a"b\c)"), R"("a\"b\\c")"},
      {"controls", std::string("t\tn\nr\rb\bf\f\x01"), R"("t\tn\nr\rb\bf\f\u0001")"},
      {"slash and unicode kept", std::string("a/b é 日本 🎮"), "\"a/b é 日本 🎮\""},
      {"nested JSON text", std::string(R"({"level":3,"name":"Forest"})"), R"("{\"level\":3,\"name\":\"Forest\"}")"},
  };
  for (const JsonCase& c : cases) {
    Event event = Event::Builder("t", "v").Put("f", c.value).Build();
    EXPECT_EQ(Event::ToJson({event}), std::string(R"({"events":[{"event_type":"t","value":"v","f":)") + c.json + "}]}")
        << c.name;
  }
}

// Integers of every length, on both sides of each power of ten, as the plain decimal form.
TEST(EventToJson, IntegersOfEveryLengthAreTheirDecimalDigits) {
  // Zero and the two limits are seeded by hand: the loop below stops at 18 digits, so the 19-digit
  // values come from here.
  std::vector<std::int64_t> values = {0, std::numeric_limits<std::int64_t>::max(),
                                      std::numeric_limits<std::int64_t>::min()};
  // The bound keeps 10 * power inside the type: the last power is 10^17, whose 10 * power - 1 is
  // 999999999999999999. For power 10 the values are 9, 10, 11 and 99, with their negatives. Some
  // values come up twice, which is harmless as each gets its own event.
  for (std::int64_t power = 1; power <= std::numeric_limits<std::int64_t>::max() / 10; power *= 10)
    for (std::int64_t v : {power - 1, power, power + 1, 10 * power - 1}) {
      values.push_back(v);
      values.push_back(-v);
    }
  std::vector<Event> events;
  std::string expected = R"({"events":[)";
  for (std::size_t i = 0; i < values.size(); ++i) {
    events.push_back(Event::Builder("n", "").Put("n", EventValue(values[i])).Build());
    // std::to_string serves as the independent reference for the digits. The comma goes before
    // every event but the first.
    expected += std::string(i ? "," : "") + R"({"event_type":"n","value":"","n":)" + std::to_string(values[i]) + "}";
  }
  EXPECT_EQ(Event::ToJson(events), expected + "]}");
}

TEST(EventToJson, BatchKeepsListOrder) {
  Event a = Event::Builder("a", "1").Build();
  Event b = Event::Builder("b", "2").Build();
  EXPECT_EQ(Event::ToJson({a, b}), R"({"events":[{"event_type":"a","value":"1"},{"event_type":"b","value":"2"}]})");
  // An empty list still gives a complete document that has the "events" array.
  EXPECT_EQ(Event::ToJson({}), R"({"events":[]})");
}

// A batch is its events written alone, joined: a table of repeats, changes, returns, empty texts,
// escapes and texts longer than the writer's pieces.
TEST(EventToJson, RepeatedAndChangingFieldsComeOutAsWrittenAlone) {
  // Neighbouring rows differ in chosen ways. Row 1 changes only n, row 2 changes the id and swaps
  // n for a flag, and row 3 returns to the id of row 0 with n now null. Rows 4 and 5 repeat texts
  // with escapes and an invalid byte, and rows 6 and 7 repeat a 10001-byte text with a quote in
  // the middle. A writer that reuses earlier output must notice each change.
  const std::vector<std::vector<std::pair<std::string, EventValue>>> rows = {
      {{"installation_id", "id-1"}, {"apps_flyer_id", ""}, {"n", EventValue(std::int64_t{1})}},
      {{"installation_id", "id-1"}, {"apps_flyer_id", ""}, {"n", EventValue(std::int64_t{-2})}},
      {{"installation_id", "id-2"}, {"apps_flyer_id", "x"}, {"flag", EventValue(true)}},
      {{"installation_id", "id-1"}, {"apps_flyer_id", ""}, {"n", EventValue(nullptr)}},
      {{"other", "q\"u\\o\n"}, {"apps_flyer_id", "caf\xC3\xA9 \xFF"}},
      {{"other", "q\"u\\o\n"}, {"apps_flyer_id", "caf\xC3\xA9 \xFF"}, {"more", ""}},
      {{"installation_id", std::string(5000, 'a') + "\"" + std::string(5000, 'b')}},
      {{"installation_id", std::string(5000, 'a') + "\"" + std::string(5000, 'b')}},
  };
  std::vector<Event> events;
  std::string expected = R"({"events":[)";
  for (std::size_t i = 0; i < rows.size(); ++i) {
    // The two leading fields vary at their own pace: the type alternates with each row, and the
    // value is empty for rows 0, 3 and 6.
    Event::Builder builder("type" + std::to_string(i % 2), i % 3 == 0 ? "" : "{\"k\":1}");
    for (const auto& [name, value] : rows[i]) builder.Put(name, value);
    events.push_back(builder.Build());
    // The wrapper is 11 characters in front and 2 behind, so cutting size - 13 characters from
    // position 11 leaves the bare event object.
    const std::string alone = Event::ToJson({events.back()});
    // {"events":[ X ]} → X
    expected += (i ? "," : "") + alone.substr(11, alone.size() - 13);
  }
  expected += "]}";
  EXPECT_EQ(Event::ToJson(events), expected);
  // Only the count is compared after reading back, because the \xFF byte was replaced while
  // writing and those fields no longer equal the originals.
  EXPECT_EQ(Event::FromJson(Event::ToJson(events), "batch").size(), rows.size());
}

// The batch writer has its own copy of the string encoding (spreading escapes with byte
// shuffles where the processor has them): on random names and texts full of marks to escape,
// controls and good and bad UTF-8, it must write what the general JSON writer writes.
TEST(EventToJson, TextsComeOutAsTheGeneralJsonWriterWritesThem) {
  // The broken UTF-8 pieces can join into valid characters when they meet: \xC3 followed by \x80
  // is a well-formed pair, and \xE2\x98 followed by \x80 a well-formed triple. So validity depends
  // on the whole text and not on the single piece. The zero byte needs the count constructor, as a
  // literal would end at it and give an empty string.
  const std::vector<std::string> pieces = {"a",
                                           "plain text ",
                                           "0123456789abcdef",
                                           "\"",
                                           "\\",
                                           "\n",
                                           "\t",
                                           std::string(1, '\0'),
                                           "\x1f",
                                           "\x7f",
                                           "{\"k\":\"v\"}",
                                           "\xC3\xA9",
                                           "\xE2\x98\x95",
                                           "\xF0\x9F\x98\x80",
                                           "\x80",
                                           "\xC3",
                                           "\xE2\x98",
                                           "\xED\xA0\x80",
                                           "\xFF",
                                           "\"\"\"\"\"\"\"\"\"\""};
  // A constant seed makes a failing run repeat with the same texts.
  std::mt19937 random(7);
  std::uniform_int_distribution<std::size_t> pick(0, pieces.size() - 1), count(0, 30);
  auto text = [&](std::size_t n) {
    std::string t;
    for (std::size_t i = 0; i < n; ++i) t += pieces[pick(random)];
    return t;
  };
  std::vector<Event> events;
  Engine::Json::Writer writer;
  writer.BeginObject().Key("events").BeginArray();
  // Each event is built and written by the general writer in the same pass, so both sides see the
  // same names and values in the same order.
  for (int e = 0; e < 300; ++e) {
    // Types have 0 to 7 pieces and values 0 to 30, except that the last event gets 1500 pieces to
    // make one very long text.
    const std::string type = text(count(random) / 4), value = text(e == 299 ? 1500 : count(random));
    Event::Builder builder(type, value);
    writer.BeginObject().Key("event_type").Value(type).Key("value").Value(value);
    for (int f = 0; f < 4; ++f) {
      // The digit after "f" keeps the four names of an event apart whatever random text follows,
      // as Put refuses a repeated name.
      const std::string name = "f" + std::to_string(f) + text(count(random) / 8);
      const std::string field = text(count(random));
      if (builder.Has(name)) continue;
      builder.Put(name, field);
      writer.Key(name).Value(field);
    }
    events.push_back(builder.Build());
    writer.EndObject();
  }
  writer.EndArray().EndObject();
  EXPECT_EQ(Event::ToJson(events), writer.str());
}

// Each piece at every offset from 0 to 40 behind plain text, so that it sits inside, at the end of
// and across the 16- and 32-byte blocks the writer reads; the text ends with the piece or goes on
// with plain text. As a name and as a value, the piece comes out as its JSON form, each maximal
// ill-formed UTF-8 part as one U+FFFD.
TEST(EventToJson, PiecesAtEveryBlockOffsetComeOutExactly) {
  // The UTF-8 bytes of U+FFFD, the replacement character.
  const std::string bad = "\xEF\xBF\xBD";
  // The number of replacements follows from how far a sequence was still valid. \xE2\x98 is a
  // correct start that lacks its end, so it gives one. \xE0\x80\xAF is an overlong form whose
  // second byte is already not allowed, so each of its three bytes gives one. The same holds for
  // the surrogate \xED\xA0\x80 and for \xF4\x90\x80\x80, which lies above U+10FFFF and gives four.
  const std::pair<std::string, std::string> pieces[] = {
      {"", ""},
      {"\"", "\\\""},
      {"\\", "\\\\"},
      {"\"\\\"", "\\\"\\\\\\\""},
      {"\n", "\\n"},
      {"\t\r", "\\t\\r"},
      {std::string(1, '\0'), "\\u0000"},
      {"\x01", "\\u0001"},
      {"\x1f", "\\u001f"},
      {"\x7f", "\x7f"},
      {"/", "/"},
      {"\xC3\xA9", "\xC3\xA9"},
      {"\xE2\x98\x95", "\xE2\x98\x95"},
      {"\xF0\x9F\x98\x80", "\xF0\x9F\x98\x80"},
      {"\xF4\x8F\xBF\xBF", "\xF4\x8F\xBF\xBF"},
      {"\xC3\xA9\"\xE2\x98\x95\n", "\xC3\xA9\\\"\xE2\x98\x95\\n"},
      {"\x80", bad},
      {"\xFF", bad},
      {"\xC1\xBF", bad + bad},
      {"\xC3", bad},
      {"\xE2\x98", bad},
      {"\xF0\x9F\x98", bad},
      {"\xE0\x80\xAF", bad + bad + bad},
      {"\xED\xA0\x80", bad + bad + bad},
      {"\xF4\x90\x80\x80", bad + bad + bad + bad},
      {"\xC3\xA9\xC3", "\xC3\xA9" + bad},
      {"\"\xFF\"", "\\\"" + bad + "\\\""},
  };
  for (const auto& [piece, json] : pieces)
    for (std::size_t offset = 0; offset <= 40; ++offset)
      for (const std::string after : {"", "0123456789abcdefXYZ"}) {
        const std::string before(offset, 'a');
        const std::string text = before + piece + after;
        const std::string quoted = "\"" + before + json + after + "\"";
        // The name has an "n" in front, so the piece sits one byte further along there than in the
        // value.
        const Event event = Event::Builder("t", text).Put("n" + text, true).Build();
        // substr(1) drops the opening quote of the quoted form, since the name's own opening quote
        // stands before the "n".
        EXPECT_EQ(Event::ToJson({event}),
                  R"({"events":[{"event_type":"t","value":)" + quoted + ",\"n" + quoted.substr(1) + ":true}]}")
            << "offset " << offset << ", " << after.size() << " bytes after, piece " << testing::PrintToString(piece);
      }
}

TEST(EventFromJson, ReadsBackTheSameFieldsOrderAndTypes) {
  // The name "z" comes before "a" to show that order survives, and the text "1" must come back as
  // text, not as an integer. The JSON inside the value stays one string too.
  Event event = Event::Builder("start_level", R"({"level":3})")
                    .Put("z", std::numeric_limits<std::int64_t>::max())
                    .Put("neg", std::numeric_limits<std::int64_t>::min())
                    .Put("online", false)
                    .Put("nothing", nullptr)
                    .Put("text", "é\"\n")
                    .Put("a", "1")
                    .Build();
  Event other = Event::Builder("b", "").Build();
  const auto back = Event::FromJson(Event::ToJson({event, other}), "store");
  ASSERT_EQ(back.size(), 2u);
  EXPECT_EQ(back[0], event);
  EXPECT_EQ(back[1], other);
}

TEST(EventFromJson, RejectsWhatIsNotAListOfEvents) {
  // Besides broken JSON and wrong shapes, this pins stricter rules: nothing may stand beside
  // "events", "event_type" must come before "value", and both must be there. A field may not be a
  // fraction or an array, and 18446744073709551615 does not fit a signed 64-bit integer.
  const char* cases[] = {
      "",
      "not json",
      R"({"events":[)",
      "[]",
      R"({"events":{}})",
      R"({"events":[],"more":1})",
      R"({"events":[1]})",
      R"({"events":[{"value":"v","event_type":"t"}]})",
      R"({"events":[{"event_type":"t"}]})",
      R"({"events":[{"event_type":1,"value":"v"}]})",
      R"({"events":[{"event_type":"t","value":"v","f":1.5}]})",
      R"({"events":[{"event_type":"t","value":"v","f":[1]}]})",
      R"({"events":[{"event_type":"t","value":"v","f":18446744073709551615}]})",
  };
  for (const char* text : cases) EXPECT_THROW(Event::FromJson(text, "store"), std::runtime_error) << text;
}

}  // namespace
