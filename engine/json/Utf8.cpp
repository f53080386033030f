#include "engine/json/Utf8.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstring>

#include "engine/json/EscapeInline.h"

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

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

// Writes the escape of control byte `c` (below 0x20) to `to`; returns its length (2 or 6).
std::size_t ControlEscape(unsigned char c, char* to) {
  char shortForm = 0;
  switch (c) {
    case '\b':
      shortForm = 'b';
      break;
    case '\f':
      shortForm = 'f';
      break;
    case '\n':
      shortForm = 'n';
      break;
    case '\r':
      shortForm = 'r';
      break;
    case '\t':
      shortForm = 't';
      break;
    default:
      break;
  }
  to[0] = '\\';
  if (shortForm != 0) {
    to[1] = shortForm;
    return 2;
  }
  static constexpr char kHex[] = "0123456789abcdef";
  to[1] = 'u';
  to[2] = '0';
  to[3] = '0';
  to[4] = kHex[c >> 4];
  to[5] = kHex[c & 0xF];
  return 6;
}

// Bytes that go out as they are without a look at their neighbours.
constexpr auto kPlain = [] {
  std::array<bool, 256> plain{};
  for (int b = 0x20; b < 0x80; ++b) plain[static_cast<std::size_t>(b)] = b != '"' && b != '\\';
  return plain;
}();

#if defined(__SSE2__)
// Bit k set when byte k of the block is a quotation mark, a backslash, a control byte or a byte
// from 0x80 up (as signed bytes, those last two both compare below 0x20).
unsigned SpecialBytes(__m128i block) {
  const __m128i special =
      _mm_or_si128(_mm_or_si128(_mm_cmpeq_epi8(block, _mm_set1_epi8('"')), _mm_cmpeq_epi8(block, _mm_set1_epi8('\\'))),
                   _mm_cmplt_epi8(block, _mm_set1_epi8(0x20)));
  return static_cast<unsigned>(_mm_movemask_epi8(special));
}
#endif

// The length of the well-formed sequence that starts at `i` (its first byte at least 0x80), or,
// when it is ill-formed, minus the length of its maximal ill-formed part (at least 1).
int SequenceAt(const char* text, std::size_t i, std::size_t n) {
  const LeadInfo lead = Lead(static_cast<std::uint8_t>(text[i]));
  if (lead.length == 0) return -1;
  int good = 1;
  while (good < lead.length && i + static_cast<std::size_t>(good) < n) {
    const auto c = static_cast<std::uint8_t>(text[i + static_cast<std::size_t>(good)]);
    const std::uint8_t low = good == 1 ? lead.low : 0x80;
    const std::uint8_t high = good == 1 ? lead.high : 0xBF;
    if (c < low || c > high) break;
    ++good;
  }
  return good == lead.length ? good : -good;
}

// The high bit of byte k set when byte k of the word needs attention (see above); exact for the
// lowest such byte. A 4-byte word passed widened has zero high bytes, which flag as controls:
// callers mask them off.
std::uint64_t SpecialBytes(std::uint64_t word) {
  constexpr std::uint64_t kOnes = 0x0101010101010101ull;
  const std::uint64_t quotes = word ^ (kOnes * '"');
  const std::uint64_t backslashes = word ^ (kOnes * '\\');
  return (((word - kOnes * 0x20) & ~word) | ((quotes - kOnes) & ~quotes) | ((backslashes - kOnes) & ~backslashes) |
          word) &
         (kOnes * 0x80);
}

bool IsContinuation(char c) { return (static_cast<unsigned char>(c) & 0xC0) == 0x80; }

// The careful writer: looks at every sequence from 0x80 up and replaces ill-formed ones. Only
// text that failed the block-wise check comes here.
char* WriteRepairing(char* to, std::string_view text) {
  const char* data = text.data();
  const std::size_t n = text.size();
  std::size_t i = 0;
  while (i < n) {
    // Bytes that go out unchanged are copied a block at a time; a block is stored whole and the
    // cursor then moved only past its plain bytes.
#if defined(__SSE2__)
    bool special = false;
    while (i + 16 <= n) {
      const __m128i block = _mm_loadu_si128(reinterpret_cast<const __m128i*>(data + i));
      _mm_storeu_si128(reinterpret_cast<__m128i*>(to), block);
      const unsigned mask = SpecialBytes(block);
      if (mask != 0) {
        const auto plain = static_cast<std::size_t>(__builtin_ctz(mask));
        to += plain;
        i += plain;
        special = true;
        break;
      }
      to += 16;
      i += 16;
    }
    if (!special) {
#endif
      // Under 16 bytes left: a word of 8, then of 4, then byte by byte. Borrows in the word tests
      // only run upwards, so the lowest flagged byte is exact.
      if (i + 8 <= n) {
        std::uint64_t word;
        std::memcpy(&word, data + i, sizeof word);
        std::memcpy(to, &word, sizeof word);
        const std::uint64_t flagged = SpecialBytes(word);
        const std::size_t plain = flagged ? static_cast<std::size_t>(__builtin_ctzll(flagged) / 8) : 8;
        to += plain;
        i += plain;
      }
      if (i + 4 <= n && i < n && kPlain[static_cast<unsigned char>(data[i])]) {
        std::uint32_t word;
        std::memcpy(&word, data + i, sizeof word);
        std::memcpy(to, &word, sizeof word);
        const std::uint64_t flagged = SpecialBytes(word) & 0x80808080u;
        const std::size_t plain = flagged ? static_cast<std::size_t>(__builtin_ctzll(flagged) / 8) : 4;
        to += plain;
        i += plain;
      }
      while (i < n && kPlain[static_cast<unsigned char>(data[i])]) *to++ = data[i++];
#if defined(__SSE2__)
    }
#endif
    if (i >= n) break;

    const auto b = static_cast<unsigned char>(data[i]);
    if (b >= 0x80) {
      // Non-ASCII text tends to come in runs: stay here while it lasts.
      while (i < n && static_cast<unsigned char>(data[i]) >= 0x80) {
        const int length = SequenceAt(data, i, n);
        if (length > 0) {
          std::memcpy(to, data + i, 4 <= n - i ? 4 : static_cast<std::size_t>(length));
          to += length;
          i += static_cast<std::size_t>(length);
        } else {
          std::memcpy(to, kReplacement.data(), kReplacement.size());
          to += kReplacement.size();
          i += static_cast<std::size_t>(-length);
        }
      }
    } else if (b == '"' || b == '\\') {
      *to++ = '\\';
      *to++ = static_cast<char>(b);
      ++i;
    } else if (b < 0x20) {
      to += ControlEscape(b, to);
      ++i;
    }
  }
  return to;
}

}  // namespace

bool IsValidUtf8(std::string_view text) {
#if defined(__SSE2__)
  __m128i previous = _mm_setzero_si128(), errors = _mm_setzero_si128();
  for (std::size_t i = 0; i < text.size(); i += 16) {
    const std::size_t left = std::min<std::size_t>(text.size() - i, 16);
    alignas(16) char block[16] = {};
    std::memcpy(block, text.data() + i, left);
    const __m128i current = _mm_load_si128(reinterpret_cast<const __m128i*>(block));
    errors = _mm_or_si128(errors, Detail::Utf8Errors(previous, current));
    previous = current;
  }
  errors = _mm_or_si128(errors, Detail::Utf8Errors(previous, _mm_setzero_si128()));
  return _mm_movemask_epi8(errors) == 0;
#else
  for (std::size_t i = 0; i < text.size();) {
    const int length = SequenceAt(text.data(), i, text.size());
    if (static_cast<unsigned char>(text[i]) < 0x80) {
      ++i;
      continue;
    }
    if (length < 0) return false;
    i += static_cast<std::size_t>(length);
  }
  return true;
#endif
}

ORV_JSON_CLONES char* WriteEscaped(char* to, std::string_view text) { return Detail::WriteEscapedInline(to, text); }

namespace Detail {

char* WriteControl(char* to, unsigned char c) { return to + ControlEscape(c, to); }

char* WriteRepaired(char* to, std::string_view text) { return WriteRepairing(to, text); }

}  // namespace Detail

std::size_t EscapeChunkEnd(std::string_view text, std::size_t start) {
  if (text.size() - start <= kEscapeChunk) return text.size();
  const std::size_t end = start + kEscapeChunk;
  // Never split before a continuation byte, so no sequence straddles the cut. After three
  // continuation bytes in a row no sequence that started earlier can reach the cut anyway.
  std::size_t cut = end;
  for (int back = 0; back < 3 && IsContinuation(text[cut]); ++back) --cut;
  return IsContinuation(text[cut]) ? end : cut;
}

void AppendQuoted(std::string& out, std::string_view text) {
  out += '"';
  std::size_t start = 0;
  while (start < text.size()) {
    const std::size_t end = EscapeChunkEnd(text, start);
    const std::size_t used = out.size();
    out.resize(used + EscapedSizeBound(end - start));
    char* last = WriteEscaped(out.data() + used, text.substr(start, end - start));
    out.resize(static_cast<std::size_t>(last - out.data()));
    start = end;
  }
  out += '"';
}

std::string Quote(std::string_view text) {
  std::string out;
  AppendQuoted(out, text);
  return out;
}

}  // namespace Engine::Json
