/*
 * Converts between colour text and float RGBA: hex digits or a fixed table of lower-case names
 * going in, eight upper-case hex digits coming out. Parsing reports failure as an empty optional.
 * The output carries no '#', so one must be put in front before it can be parsed again.
 */
#include "engine/text/Color.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <utility>

namespace Engine {
namespace {

int HexDigit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

std::optional<Color> ParseHex(std::string_view digits) {
  std::array<int, 8> d{};
  // Checked before the loop, which would otherwise write past the eight slots.
  if (digits.size() > d.size()) return std::nullopt;
  for (size_t i = 0; i < digits.size(); ++i)
    if ((d[i] = HexDigit(digits[i])) < 0) return std::nullopt;
  auto pair = [&](size_t i) { return static_cast<float>(d[i] * 16 + d[i + 1]) / 255.0f; };
  // A single digit counts as doubled, since d * 16 + d = d * 17: '8' gives 136, the same as "88".
  auto single = [&](size_t i) { return static_cast<float>(d[i] * 17) / 255.0f; };
  switch (digits.size()) {
    case 3:
      return Color(single(0), single(1), single(2), 1.0f);
    case 6:
      return Color(pair(0), pair(2), pair(4), 1.0f);
    case 8:
      return Color(pair(0), pair(2), pair(4), pair(6));
    default:
      return std::nullopt;
  }
}

constexpr std::pair<std::string_view, Color> kNames[] = {
    {"black", {0, 0, 0, 1}},       {"white", {1, 1, 1, 1}},         {"red", {1, 0, 0, 1}},
    {"green", {0, 0.5f, 0, 1}},    {"lime", {0, 1, 0, 1}},          {"blue", {0, 0, 1, 1}},
    {"yellow", {1, 1, 0, 1}},      {"cyan", {0, 1, 1, 1}},          {"magenta", {1, 0, 1, 1}},
    {"orange", {1, 0.647f, 0, 1}}, {"grey", {0.5f, 0.5f, 0.5f, 1}}, {"gray", {0.5f, 0.5f, 0.5f, 1}},
};

}  // namespace

std::optional<Color> ParseHtmlColor(std::string_view text) {
  if (!text.empty() && text.front() == '#') return ParseHex(text.substr(1));
  // The match is exact, so "Red" finds nothing.
  for (auto& [name, color] : kNames)
    if (name == text) return color;
  return std::nullopt;
}

std::string ColorToHex(const Color& color) {
  static constexpr char kDigits[] = "0123456789ABCDEF";
  std::string out;
  for (int i = 0; i < 4; ++i) {
    // NaN is caught first because it fails the comparisons in clamp and would reach lround. As an
    // example, 0.5 becomes 127.5, rounds to 128 and prints as "80".
    const float channel = std::isnan(color[i]) ? 0.0f : std::clamp(color[i], 0.0f, 1.0f);
    const int v = static_cast<int>(std::lround(channel * 255.0f));
    out += kDigits[v / 16];
    out += kDigits[v % 16];
  }
  return out;
}

}  // namespace Engine
