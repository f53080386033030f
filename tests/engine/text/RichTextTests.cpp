/*
 * Checks the parser that turns `<color=...>` markup into coloured runs, the stripper that removes
 * that markup, and the conversion between colours and hex text. The first test drives
 * `ParseRichText` from a table, comparing run count, text and each colour channel. Malformed
 * markup is expected to come back as literal text in the base colour.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "engine/text/RichText.h"

namespace Engine::Tests {
namespace {

// Written as 128/255 so that a `#808080FF` tag yields the same colour, letting the last table case
// expect tagged and untagged text joined in one run.
const Color kBase{128 / 255.0f, 128 / 255.0f, 128 / 255.0f, 1};  // "#808080"
const Color kRed{1, 0, 0, 1};
const Color kGreen{0, 1, 0, 1};
const Color kBlue{0, 0, 1, 1};

struct RichCase {
  const char* text;
  std::vector<TextRun> expected;
};

TEST(RichTextTest, ParsesColourTagsIntoRunsTable) {
  const std::vector<RichCase> cases = {
      {"", {}},
      {"plain", {{"plain", kBase}}},
      {"<color=#FF0000FF>red</color> rest", {{"red", kRed}, {" rest", kBase}}},
      {"[ORV] <color=#00FF00FF>verbose line</color>", {{"[ORV] ", kBase}, {"verbose line", kGreen}}},
      {"<color=#00FF00>six digits</color>", {{"six digits", kGreen}}},
      {"<color=#00F>three</color>", {{"three", kBlue}}},
      {"<color=red>named</color>", {{"named", kRed}}},
      {"<color=\"#FF0000\">quoted</color>", {{"quoted", kRed}}},
      {"a<color=#00FF00>g<color=#0000FF>b</color>g</color>a",
       {{"a", kBase}, {"g", kGreen}, {"b", kBlue}, {"g", kGreen}, {"a", kBase}}},
      {"<color=#FF0000>unclosed", {{"unclosed", kRed}}},
      {"<color=#FF0000></color>", {}},
      {"x</color>y", {{"x</color>y", kBase}}},
      {"<color=#12345>bad</color>", {{"<color=#12345>bad</color>", kBase}}},
      {"<color=#GG0000>bad</color>", {{"<color=#GG0000>bad</color>", kBase}}},
      {"<color=#FF0000", {{"<color=#FF0000", kBase}}},
      {"<b>bold</b> 1 < 2", {{"<b>bold</b> 1 < 2", kBase}}},
      {"<color=#808080FF>same</color> as base", {{"same as base", kBase}}},
  };
  for (const RichCase& k : cases) {
    auto runs = ParseRichText(k.text, kBase);
    // ASSERT stops the test on a count mismatch, because the loop below indexes `k.expected` by
    // the run index.
    ASSERT_EQ(runs.size(), k.expected.size()) << k.text;
    for (size_t i = 0; i < runs.size(); ++i) {
      EXPECT_EQ(runs[i].text, k.expected[i].text) << k.text;
      for (int c = 0; c < 4; ++c)
        EXPECT_NEAR(runs[i].color[c], k.expected[i].color[c], 1e-6f) << k.text << " run " << i;
    }
  }
}

TEST(RichTextTest, TaggedAlphaFadesWithTheLabel) {
  auto runs = ParseRichText("<color=#FF000080>half</color>x", Color(1, 1, 1, 0.5f));
  ASSERT_EQ(runs.size(), 2u);
  // Tag alpha multiplies the label's alpha: 0x80 is 128, so 0.5 * 128 / 255 is about 0.251.
  EXPECT_NEAR(runs[0].color.a, 0.5f * 128 / 255.0f, 1e-6f);
  EXPECT_NEAR(runs[1].color.a, 0.5f, 1e-6f);
}

TEST(RichTextTest, StripLeavesWhatReadsOnScreen) {
  EXPECT_EQ(StripRichText("[ORV][Tag] <color=#AABBCCDD>hello</color> world"), "[ORV][Tag] hello world");
  EXPECT_EQ(StripRichText("x</color>"), "x</color>");
}

TEST(ColorTest, HexRoundTripsAndNamesParse) {
  // 0.5 * 255 is 127.5, which rounds up to 128, or 80 in hex.
  EXPECT_EQ(ColorToHex(Color(1, 0, 0.5f, 1)), "FF0080FF");
  // Channels clamp before conversion: 2 becomes FF and -1 becomes 00.
  EXPECT_EQ(ColorToHex(Color(2, -1, 0, 0)), "FF000000");
  EXPECT_EQ(ColorToHex(Color(std::nanf(""), 1, 0, 1)), "00FF00FF");
  std::string hex = "#";
  hex += ColorToHex(Color(0.2f, 0.4f, 0.6f, 0.8f));
  auto parsed = ParseHtmlColor(hex);
  ASSERT_TRUE(parsed);
  // 0.2 * 255 is 51, hex 33; the others give 66, 99 and CC.
  EXPECT_EQ(ColorToHex(*parsed), "336699CC");
  EXPECT_FALSE(ParseHtmlColor("FF0000"));
  EXPECT_FALSE(ParseHtmlColor("#FF00000"));
  EXPECT_FALSE(ParseHtmlColor("purple-ish"));
}

// More digits than any colour has (a designer's typo, a hostile rich-text tag) are refused before
// any is read; they once ran past the eight-digit buffer.
TEST(ColorTest, OverlongHexIsRefusedNotOverrun) {
  // 'a' is a valid hex digit, so length alone can cause the refusal.
  for (std::size_t digits : {9u, 16u, 40u, 4000u}) {
    EXPECT_FALSE(ParseHtmlColor("#" + std::string(digits, 'a'))) << digits;
  }
}

}  // namespace
}  // namespace Engine::Tests
