/*
 * Scans the text once for colour tags, keeping a stack of the colours in force and the start of
 * the literal text not yet emitted. A recognised tag flushes that text in the current colour and
 * then changes the stack; anything else stays in the pending text. Stripping reuses the same
 * parse, so both agree on what counts as a tag.
 */
#include "engine/text/RichText.h"

#include <optional>

namespace Engine {
namespace {

constexpr std::string_view kOpen = "<color=";
constexpr std::string_view kClose = "</color>";

// Reads an opening tag at the start of `rest`: its colour and its length.
std::optional<std::pair<Color, size_t>> ReadOpenTag(std::string_view rest) {
  if (!rest.starts_with(kOpen)) return std::nullopt;
  size_t end = rest.find('>');
  if (end == std::string_view::npos) return std::nullopt;
  std::string_view value = rest.substr(kOpen.size(), end - kOpen.size());
  // The size check keeps a lone quote from counting as both the opening and the closing one.
  if (value.size() >= 2 && value.front() == '"' && value.back() == '"') value = value.substr(1, value.size() - 2);
  auto color = ParseHtmlColor(value);
  if (!color) return std::nullopt;
  return std::make_pair(*color, end + 1);
}

void Append(std::vector<TextRun>& runs, std::string_view text, const Color& color) {
  if (text.empty()) return;
  if (!runs.empty() && runs.back().color == color)
    runs.back().text += text;
  else
    runs.push_back({std::string(text), color});
}

}  // namespace

std::vector<TextRun> ParseRichText(std::string_view text, const Color& baseColor) {
  std::vector<TextRun> runs;
  std::vector<Color> stack;
  auto current = [&] { return stack.empty() ? baseColor : stack.back(); };
  size_t literalStart = 0;
  size_t i = 0;
  while (i < text.size()) {
    if (text[i] != '<') {
      ++i;
      continue;
    }
    std::string_view rest = text.substr(i);
    if (auto open = ReadOpenTag(rest)) {
      Append(runs, text.substr(literalStart, i - literalStart), current());
      Color c = open->first;
      // Scaled by the base alpha alone, not by an enclosing tag's: with a base of 0.5, a tag alpha
      // of 0.5 gives 0.25 at any depth.
      c.a *= baseColor.a;
      stack.push_back(c);
      i += open->second;
      literalStart = i;
    } else if (rest.starts_with(kClose) && !stack.empty()) {
      Append(runs, text.substr(literalStart, i - literalStart), current());
      stack.pop_back();
      i += kClose.size();
      literalStart = i;
    } else {
      // Only the '<' is passed over, so a tag right behind it is still found: in "<<color=red>"
      // just the first '<' stays literal.
      ++i;
    }
  }
  Append(runs, text.substr(literalStart), current());
  return runs;
}

std::string StripRichText(std::string_view text) {
  std::string out;
  for (auto& run : ParseRichText(text, Colors::White)) out += run.text;
  return out;
}

}  // namespace Engine
