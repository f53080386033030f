// The run-at-a-time string encoder against a plain byte-at-a-time one, on texts built to hit
// every edge: escapes and ill-formed UTF-8 at every offset of a 16-byte block, across the
// writer's 4 KiB pieces, and at the very end of the text.

#include <gtest/gtest.h>
#include <sys/mman.h>
#include <unistd.h>

#include <cstdint>
#include <cstring>
#include <random>
#include <string>
#include <string_view>
#include <vector>

#include "engine/json/Utf8.h"
#include "engine/json/Writer.h"

namespace {

// The rules written out one byte at a time: escape '"', '\\' and controls, keep well-formed
// UTF-8, replace each maximal ill-formed part by U+FFFD.
std::string Reference(std::string_view text) {
  std::string out = "\"";
  std::size_t i = 0;
  while (i < text.size()) {
    const auto b = static_cast<unsigned char>(text[i]);
    if (b < 0x80) {
      if (b == '"') {
        out += "\\\"";
      } else if (b == '\\') {
        out += "\\\\";
      } else if (b < 0x20) {
        const char* named = b == '\b'   ? "\\b"
                            : b == '\f' ? "\\f"
                            : b == '\n' ? "\\n"
                            : b == '\r' ? "\\r"
                            : b == '\t' ? "\\t"
                                        : nullptr;
        if (named) {
          out += named;
        } else {
          static constexpr char kHex[] = "0123456789abcdef";
          out += "\\u00";
          out += kHex[b >> 4];
          out += kHex[b & 0xF];
        }
      } else {
        out += static_cast<char>(b);
      }
      ++i;
      continue;
    }
    int length = 0;
    unsigned low = 0x80, high = 0xBF;
    if (b >= 0xC2 && b <= 0xDF)
      length = 2;
    else if (b == 0xE0)
      length = 3, low = 0xA0;
    else if (b == 0xED)
      length = 3, high = 0x9F;
    else if (b >= 0xE1 && b <= 0xEF)
      length = 3;
    else if (b == 0xF0)
      length = 4, low = 0x90;
    else if (b >= 0xF1 && b <= 0xF3)
      length = 4;
    else if (b == 0xF4)
      length = 4, high = 0x8F;
    if (length == 0) {
      out += "\xEF\xBF\xBD";
      ++i;
      continue;
    }
    int good = 1;
    while (good < length && i + good < text.size()) {
      const auto c = static_cast<unsigned char>(text[i + good]);
      if (c < (good == 1 ? low : 0x80) || c > (good == 1 ? high : 0xBF)) break;
      ++good;
    }
    out += good == length ? std::string(text.substr(i, good)) : std::string("\xEF\xBF\xBD");
    i += good;
  }
  return out + "\"";
}

// Whether the rules above keep every byte of `text`, i.e. replace nothing.
bool ReferenceValid(std::string_view text) {
  const std::string quoted = Reference(text);
  std::string plain = "\"";
  for (char c : text)
    plain += c == '"' || c == '\\' || static_cast<unsigned char>(c) < 0x20 ? std::string() : std::string(1, c);
  std::string out;
  // Compare without escapes: drop them from the reference's form as well.
  for (std::size_t i = 1; i + 1 < quoted.size(); ++i) {
    if (quoted[i] == '\\') {
      i += quoted[i + 1] == 'u' ? 5 : 1;
      continue;
    }
    out += quoted[i];
  }
  return "\"" + out == plain;
}

// Pieces a text is made of: plain runs, marks to escape, controls, good and bad UTF-8.
const std::vector<std::string> kPieces = {"a",
                                          "plain text ",
                                          "0123456789abcdef",
                                          "\"",
                                          "\\",
                                          "\n",
                                          "\t",
                                          std::string(1, '\0'),
                                          "\x1f",
                                          "\x7f",
                                          "\xC3\xA9",
                                          "\xE2\x98\x95",
                                          "\xE3\x83\xAC",
                                          "\xF0\x9F\x98\x80",
                                          "\x80",
                                          "\xBF",
                                          "\xC0\xAF",
                                          "\xC3",
                                          "\xE2\x98",
                                          "\xF0\x9F\x98",
                                          "\xED\xA0\x80",
                                          "\xF4\x90\x80\x80",
                                          "\xFF",
                                          "\xE0\x80\xAF"};

std::string RandomText(std::mt19937& random, std::size_t pieces) {
  std::uniform_int_distribution<std::size_t> pick(0, kPieces.size() - 1);
  std::string text;
  for (std::size_t i = 0; i < pieces; ++i) text += kPieces[pick(random)];
  return text;
}

TEST(EscapeRuns, MatchTheByteAtATimeRulesOnRandomTexts) {
  std::mt19937 random(20240611);
  for (int round = 0; round < 3000; ++round) {
    const std::size_t pieces =
        round < 2900 ? static_cast<std::size_t>(round % 40) : 600 + static_cast<std::size_t>(round);
    const std::string text = RandomText(random, pieces);
    const std::string expected = Reference(text);
    ASSERT_EQ(Engine::Json::Quote(text), expected) << "round " << round;
    Engine::Json::Writer writer;
    writer.BeginObject().Key(text).Value(text).EndObject();
    ASSERT_EQ(writer.str(), "{" + expected + ":" + expected + "}") << "round " << round;
  }
}

// The block-wise check must call well-formed exactly what the byte-at-a-time rules keep whole
// (a false alarm would only cost time in the writer, so the writer's tests cannot see it).
TEST(EscapeRuns, TheUtf8CheckAgreesWithTheRules) {
  std::mt19937 random(99);
  int valid = 0;
  for (int round = 0; round < 20000; ++round) {
    const std::string text = RandomText(random, static_cast<std::size_t>(round % 12));
    const bool expected = ReferenceValid(text);
    valid += expected;
    ASSERT_EQ(Engine::Json::IsValidUtf8(text), expected) << "round " << round;
  }
  EXPECT_GT(valid, 2000);  // both answers well represented
  EXPECT_LT(valid, 18000);
}

TEST(EscapeRuns, ASpecialByteAtEveryOffsetOfALongPlainRun) {
  for (const std::string special : {"\"", "\\", "\x01", "\xC3\xA9", "\xC3", "\xF0\x9F\x98\x80", "\xFF"}) {
    for (std::size_t at = 0; at < 40; ++at) {
      std::string text(40, 'x');
      text.insert(at, special);
      ASSERT_EQ(Engine::Json::Quote(text), Reference(text)) << "at " << at;
      ASSERT_EQ(Engine::Json::Quote(text.substr(0, at + special.size())),
                Reference(text.substr(0, at + special.size())));
    }
  }
}

TEST(EscapeRuns, SequencesAcrossTheWritersPieceBoundaryStayWhole) {
  // A sequence (good, cut short or a lone continuation run) around byte 4096 of a text.
  for (const std::string around :
       {"\xE2\x98\x95", "\xF0\x9F\x98\x80", "\xF0\x9F\x98", "\x80\x80\x80\x80\x80", "\xC3\"", "\\\""}) {
    for (std::size_t lead = Engine::Json::kEscapeChunk - 6; lead <= Engine::Json::kEscapeChunk + 2; ++lead) {
      std::string text(lead, 'y');
      text += around;
      text += std::string(100, 'z');
      Engine::Json::Writer writer;
      writer.Value(text);
      ASSERT_EQ(writer.str(), Reference(text)) << "lead " << lead;
      ASSERT_EQ(Engine::Json::Quote(text), Reference(text)) << "lead " << lead;
    }
  }
}

// The encoder reads whole 16-byte blocks where it may: a text that ends on the last byte before an
// unreadable page must still be read only up to its end.
TEST(EscapeRuns, ATextEndingAtAnUnreadablePageIsReadOnlyToItsEnd) {
  const auto page = static_cast<std::size_t>(sysconf(_SC_PAGESIZE));
  void* memory = mmap(nullptr, 2 * page, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
  ASSERT_NE(memory, MAP_FAILED);
  ASSERT_EQ(mprotect(static_cast<char*>(memory) + page, page, PROT_NONE), 0);
  char* const end = static_cast<char*>(memory) + page;
  for (const std::string tail : {"", "\"", "\\", "\x01", "\xC3\xA9", "\xE2\x98\x95", "\xC3"}) {
    for (std::size_t plain = 0; plain < 40; ++plain) {
      const std::string text = std::string(plain, 'p') + (plain % 3 == 0 ? "\"q\"" : "") + tail;
      char* begin = end - text.size();
      std::memcpy(begin, text.data(), text.size());
      ASSERT_EQ(Engine::Json::Quote(std::string_view(begin, text.size())), Reference(text)) << "plain " << plain;
    }
  }
  munmap(memory, 2 * page);
}

TEST(EscapeRuns, TheTextStaysReadableWhileWritingGoesOn) {
  Engine::Json::Writer writer;
  writer.BeginArray().Value("caf\xC3\xA9");
  EXPECT_EQ(writer.str(), "[\"caf\xC3\xA9\"");
  writer.Value(std::int64_t{7}).EndArray();
  EXPECT_EQ(writer.str(), "[\"caf\xC3\xA9\",7]");
  EXPECT_EQ(writer.Take(), "[\"caf\xC3\xA9\",7]");
}

}  // namespace
