#include "engine/json/Utf8.h"

#include <cstdint>

namespace Engine::Json {
namespace {

constexpr std::string_view kReplacement = "\xEF\xBF\xBD";

struct LeadInfo {
  int length;        // total bytes of the sequence; 0 when the byte cannot start one
  std::uint8_t low;  // allowed range of the second byte
  std::uint8_t high;
};

// Well-formed sequences as the Unicode standard tabulates them: the second-byte ranges exclude
// overlong forms (E0, F0), surrogates (ED) and code points above U+10FFFF (F4).
LeadInfo Lead(std::uint8_t b) {
  if (b >= 0xC2 && b <= 0xDF) return {2, 0x80, 0xBF};
  if (b == 0xE0) return {3, 0xA0, 0xBF};
  if (b == 0xED) return {3, 0x80, 0x9F};
  if (b >= 0xE1 && b <= 0xEF) return {3, 0x80, 0xBF};
  if (b == 0xF0) return {4, 0x90, 0xBF};
  if (b >= 0xF1 && b <= 0xF3) return {4, 0x80, 0xBF};
  if (b == 0xF4) return {4, 0x80, 0x8F};
  return {0, 0, 0};
}

void AppendControl(std::string& out, unsigned char c) {
  switch (c) {
    case '\b':
      out += "\\b";
      return;
    case '\f':
      out += "\\f";
      return;
    case '\n':
      out += "\\n";
      return;
    case '\r':
      out += "\\r";
      return;
    case '\t':
      out += "\\t";
      return;
    default: {
      static constexpr char kHex[] = "0123456789abcdef";
      out += "\\u00";
      out += kHex[c >> 4];
      out += kHex[c & 0xF];
    }
  }
}

}  // namespace

void AppendQuoted(std::string& out, std::string_view text) {
  out.reserve(out.size() + text.size() + 2);
  out += '"';
  const std::size_t n = text.size();
  std::size_t i = 0;
  while (i < n) {
    const auto b = static_cast<unsigned char>(text[i]);
    if (b < 0x80) {
      if (b == '"')
        out += "\\\"";
      else if (b == '\\')
        out += "\\\\";
      else if (b < 0x20)
        AppendControl(out, b);
      else
        out += static_cast<char>(b);
      ++i;
      continue;
    }
    const LeadInfo lead = Lead(b);
    if (lead.length == 0) {
      out += kReplacement;
      ++i;
      continue;
    }
    // Walk the continuation bytes; stop at the first that does not fit, replacing what was read.
    int good = 1;
    while (good < lead.length && i + good < n) {
      const auto c = static_cast<unsigned char>(text[i + good]);
      const std::uint8_t low = good == 1 ? lead.low : 0x80;
      const std::uint8_t high = good == 1 ? lead.high : 0xBF;
      if (c < low || c > high) break;
      ++good;
    }
    if (good == lead.length)
      out.append(text.substr(i, good));
    else
      out += kReplacement;
    i += good;
  }
  out += '"';
}

std::string Quote(std::string_view text) {
  std::string out;
  AppendQuoted(out, text);
  return out;
}

}  // namespace Engine::Json
