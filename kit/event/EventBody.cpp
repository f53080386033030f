#include "kit/event/EventBody.h"

#include <algorithm>
#include <bit>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string_view>

#include "engine/json/EscapeInline.h"
#include "engine/json/Utf8.h"
#include "kit/event/Event.h"

namespace ORV::Kit::EventKit {
namespace {

// Texts up to this size are written in one go, with room for their worst case asked first; longer
// ones go out in pieces so that the room asked stays small.
constexpr std::size_t kWholeText = Engine::Json::kEscapeChunk;

// The room a text of `n` bytes may take as a string literal, with the separators around it: every
// byte may become a six-byte escape, and whole 16-byte blocks are stored before the cursor settles.
constexpr std::size_t TextRoom(std::size_t n) { return 6 * n + 40; }

// The body under construction. The cursor lives in the writing loop's registers; the buffer is
// only touched when it has to grow.
struct Buffer {
  std::string text;

  // A cursor with at least `n` bytes of room after `to`, the text kept up to `to`.
  [[gnu::noinline]] char* Grow(char* to, std::size_t n, char*& end) {
    const std::size_t used = text.empty() ? 0 : static_cast<std::size_t>(to - text.data());
    text.resize(std::max(text.size() * 2, used + n + 256));
    end = text.data() + text.size();
    return text.data() + used;
  }
};

#if defined(__SSE2__)
using namespace Engine::Json::Detail;

// Bit k set when byte k needs a look: a quotation mark, a backslash, a control byte, or a byte
// from 0x80 up (as signed bytes, the last two both compare below 0x20).
ORV_JSON_INLINE unsigned SpecialMask(__m128i block) {
  const __m128i special =
      _mm_or_si128(_mm_or_si128(_mm_cmpeq_epi8(block, _mm_set1_epi8('"')), _mm_cmpeq_epi8(block, _mm_set1_epi8('\\'))),
                   _mm_cmplt_epi8(block, _mm_set1_epi8(0x20)));
  return static_cast<unsigned>(_mm_movemask_epi8(special));
}

// The length of the well-formed UTF-8 sequence at `p` (its first byte from 0x80 up) with `left`
// bytes of text from `p` on, or 0 when it is ill-formed: the second byte's range excludes overlong
// forms (E0, F0), surrogates (ED) and code points above U+10FFFF (F4).
ORV_JSON_INLINE unsigned SequenceLength(const unsigned char* p, std::size_t left) {
  const unsigned lead = p[0];
  if (lead < 0xC2 || lead > 0xF4) return 0;
  if (lead < 0xE0) return left >= 2 && (p[1] & 0xC0) == 0x80 ? 2 : 0;
  const unsigned length = lead < 0xF0 ? 3 : 4;
  if (left < length) return 0;
  unsigned low = 0x80, high = 0xBF;
  if (lead == 0xE0) low = 0xA0;
  if (lead == 0xED) high = 0x9F;
  if (lead == 0xF0) low = 0x90;
  if (lead == 0xF4) high = 0x8F;
  const unsigned second = p[1];
  if (second < low || second > high || (p[2] & 0xC0) != 0x80) return 0;
  if (length == 4 && (p[3] & 0xC0) != 0x80) return 0;
  return length;
}

// The inside of the string literal of `text` from byte `i` on, where the first `i` bytes are
// plain and already at `begin`; returns the end. UTF-8 is checked sequence by sequence, only at
// bytes from 0x80 up; an ill-formed one sends the whole text to the careful writer, which
// replaces it.
ORV_JSON_CLONES [[gnu::noinline]] char* WriteSpecial(char* begin, const char* s, std::size_t n, std::size_t i) {
  char* to = begin + i;
  std::size_t checked = i;  // UTF-8 is known well-formed up to here
  while (i < n) {
    const std::size_t left = n - i < 16 ? n - i : 16;
    const unsigned inside = (1u << left) - 1;
    const __m128i block = Load16(s + i, n - i);
    _mm_storeu_si128(reinterpret_cast<__m128i*>(to), block);
    unsigned high = static_cast<unsigned>(_mm_movemask_epi8(block)) & inside;
    if (high != 0) {
      // The first bytes may continue a sequence checked in the block before (at most 3 of them).
      if (checked > i) high &= ~0u << (checked - i);
      while (high != 0) {
        const auto at = static_cast<unsigned>(__builtin_ctz(high));
        const unsigned length = SequenceLength(reinterpret_cast<const unsigned char*>(s + i + at), n - i - at);
        if (length == 0) [[unlikely]]
          return WriteRepaired(begin, std::string_view(s, n));
        high &= ~0u << (at + length);
        checked = i + at + length;
      }
    }
    unsigned mask = EscapeMask(block) & inside;
    if ((ControlMask(block) & inside) == 0) [[likely]] {
      // Quotation marks and backslashes at most: each half block is spread out in one shuffle,
      // without a branch on what the block holds.
      const unsigned low = left < 8 ? static_cast<unsigned>(left) : 8u;
      to = ExpandHalf(to, block, mask & 0xFF, low);
      to = ExpandHalf(to, _mm_unpackhi_epi64(block, block), mask >> 8, static_cast<unsigned>(left - low));
      i += left;
      continue;
    }
    to = WriteBlockEscapes(to, s + i, n - i, mask, left);
    i += left;
  }
  return to;
}

// `text` (at most kWholeText bytes) as a string literal at `to`, which has TextRoom(n) bytes of
// room; returns the end. Plain blocks are stored as they are read; the first block with anything
// to look at hands over to WriteSpecial.
ORV_JSON_INLINE char* WriteText(char* to, std::string_view text) {
  const char* s = text.data();
  const std::size_t n = text.size();
  *to++ = '"';
  if (n <= 16) {
    const __m128i block = Load16(s, n);
    _mm_storeu_si128(reinterpret_cast<__m128i*>(to), block);
    if ((SpecialMask(block) & ((1u << n) - 1)) != 0) [[unlikely]]
      to = WriteSpecial(to, s, n, 0);
    else
      to += n;
    *to = '"';
    return to + 1;
  }
  std::size_t i = 0;
  for (; i + 16 <= n; i += 16) {
    const __m128i block = _mm_loadu_si128(reinterpret_cast<const __m128i*>(s + i));
    _mm_storeu_si128(reinterpret_cast<__m128i*>(to + i), block);
    if (SpecialMask(block) != 0) goto special;
  }
  if (i < n) {
    // The last bytes as the 16 that end the text, read and stored over what is already there.
    const __m128i block = _mm_loadu_si128(reinterpret_cast<const __m128i*>(s + n - 16));
    _mm_storeu_si128(reinterpret_cast<__m128i*>(to + n - 16), block);
    if (SpecialMask(block) != 0) goto special;
  }
  to += n;
  *to = '"';
  return to + 1;
special:
  to = WriteSpecial(to, s, n, i);
  *to = '"';
  return to + 1;
}
#else
inline char* WriteText(char* to, std::string_view text) {
  *to++ = '"';
  to = Engine::Json::WriteEscaped(to, text);
  *to = '"';
  return to + 1;
}
#endif

// The number of decimal digits of `value`: from its bit length, corrected by one comparison.
inline unsigned DigitCount(std::uint64_t value) {
  static constexpr std::uint64_t kPowers[20] = {1ull,
                                                10ull,
                                                100ull,
                                                1000ull,
                                                10000ull,
                                                100000ull,
                                                1000000ull,
                                                10000000ull,
                                                100000000ull,
                                                1000000000ull,
                                                10000000000ull,
                                                100000000000ull,
                                                1000000000000ull,
                                                10000000000000ull,
                                                100000000000000ull,
                                                1000000000000000ull,
                                                10000000000000000ull,
                                                100000000000000000ull,
                                                1000000000000000000ull,
                                                10000000000000000000ull};
  // 1233 / 4096 is just above log10(2).
  const auto guess = static_cast<unsigned>(((64 - __builtin_clzll(value | 1)) * 1233) >> 12);
  const unsigned digits = guess + (value >= kPowers[guess]);
  return digits ? digits : 1;
}

constexpr char kPairs[] =
    "00010203040506070809101112131415161718192021222324252627282930313233343536373839"
    "40414243444546474849505152535455565758596061626364656667686970717273747576777879"
    "8081828384858687888990919293949596979899";

// `value` (below 10^8) as exactly eight digits, leading zeros included: two independent halves of
// two pairs each.
inline void WriteEightDigits(char* to, std::uint32_t value) {
  const std::uint32_t high = value / 10000, low = value % 10000;
  std::memcpy(to, kPairs + 2 * (high / 100), 2);
  std::memcpy(to + 2, kPairs + 2 * (high % 100), 2);
  std::memcpy(to + 4, kPairs + 2 * (low / 100), 2);
  std::memcpy(to + 6, kPairs + 2 * (low % 100), 2);
}

// `value` (below 10^8) without leading zeros; returns the end.
inline char* WriteShortNumber(char* to, std::uint32_t value) {
  char* const last = to + DigitCount(value);
  char* first = last;
  while (value >= 100) {
    first -= 2;
    std::memcpy(first, kPairs + 2 * (value % 100), 2);
    value /= 100;
  }
  if (value >= 10)
    std::memcpy(first - 2, kPairs + 2 * value, 2);
  else
    first[-1] = static_cast<char>('0' + value);
  return last;
}

// Decimal digits straight into the body, in groups of eight that do not wait on each other (a
// time stamp's 13 digits are one short group and one of eight); needs 20 bytes of room.
inline char* WriteInteger(char* to, std::int64_t value) {
  std::uint64_t rest = static_cast<std::uint64_t>(value);
  if (value < 0) {
    *to++ = '-';
    rest = 0 - rest;
  }
  constexpr std::uint64_t kEight = 100000000;
  if (rest < kEight) return WriteShortNumber(to, static_cast<std::uint32_t>(rest));
  const std::uint64_t upper = rest / kEight;
  const auto low = static_cast<std::uint32_t>(rest % kEight);
  if (upper < kEight) {
    to = WriteShortNumber(to, static_cast<std::uint32_t>(upper));
  } else {
    to = WriteShortNumber(to, static_cast<std::uint32_t>(upper / kEight));
    WriteEightDigits(to, static_cast<std::uint32_t>(upper % kEight));
    to += 8;
  }
  WriteEightDigits(to, low);
  return to + 8;
}

// A text longer than kWholeText, piece by piece, each piece with its own room.
char* WriteLongText(Buffer& buffer, char* to, char*& end, std::string_view text) {
  *to++ = '"';
  std::size_t start = 0;
  while (start < text.size()) {
    const std::size_t stop = Engine::Json::EscapeChunkEnd(text, start);
    const std::size_t room = Engine::Json::EscapedSizeBound(stop - start) + 8;
    if (static_cast<std::size_t>(end - to) < room) to = buffer.Grow(to, room, end);
    to = Engine::Json::WriteEscaped(to, text.substr(start, stop - start));
    start = stop;
  }
  if (static_cast<std::size_t>(end - to) < 64) to = buffer.Grow(to, 64, end);
  *to++ = '"';
  return to;
}

// The body's size from the first events' unescaped texts, with room for their escapes: a batch's
// events are alike, and the writer grows when they are not.
std::size_t ExpectedSize(const std::vector<Event>& events) {
  std::size_t sampled = 0;
  const std::size_t sample = std::min<std::size_t>(events.size(), 8);
  for (std::size_t e = 0; e < sample; ++e)
    for (const auto& [name, value] : events[e].fields()) {
      const auto* text = std::get_if<std::string>(&value);
      sampled += name.size() + (text ? text->size() : 0) + 8;
    }
  const std::size_t expected = sample ? sampled / sample * events.size() : 0;
  return 1024 + expected + expected / 4;
}

// Built once per kind of processor (see ORV_JSON_CLONES): the escapes are spread out by byte
// shuffles where there are any.
ORV_JSON_CLONES std::string WriteBody(const std::vector<Event>& events) {
  Buffer buffer;
  char* end = nullptr;
  char* to = buffer.Grow(nullptr, ExpectedSize(events), end);
  std::memcpy(to, "{\"events\":[", 11);
  to += 11;
  for (const Event& event : events) {
    char separator = '{';
    for (const auto& [name, value] : event.fields()) {
      const auto* text = std::get_if<std::string>(&value);
      const std::size_t textSize = text ? text->size() : 0;
      if (name.size() > kWholeText || textSize > kWholeText) [[unlikely]] {
        // Rare enough to go the slow way: name and value each with their own room.
        if (static_cast<std::size_t>(end - to) < 64) to = buffer.Grow(to, 64, end);
        *to++ = separator;
        to = WriteLongText(buffer, to, end, name);
        if (static_cast<std::size_t>(end - to) < TextRoom(textSize)) to = buffer.Grow(to, TextRoom(textSize), end);
        *to++ = ':';
        if (text) {
          to = textSize > kWholeText ? WriteLongText(buffer, to, end, *text) : WriteText(to, *text);
          separator = ',';
          continue;
        }
      } else {
        const std::size_t room = TextRoom(name.size()) + TextRoom(textSize);
        if (static_cast<std::size_t>(end - to) < room) [[unlikely]]
          to = buffer.Grow(to, room, end);
        *to++ = separator;
        to = WriteText(to, name);
        *to++ = ':';
      }
      separator = ',';
      switch (value.index()) {
        case 1:
          to = WriteText(to, *text);
          break;
        case 2:
          to = WriteInteger(to, *std::get_if<std::int64_t>(&value));
          break;
        case 3:
          // Eight bytes stored, four or five kept.
          if (*std::get_if<bool>(&value)) {
            std::memcpy(to, "true\0\0\0", 8);
            to += 4;
          } else {
            std::memcpy(to, "false\0\0", 8);
            to += 5;
          }
          break;
        default:
          std::memcpy(to, "null", 4);
          to += 4;
          break;
      }
    }
    if (static_cast<std::size_t>(end - to) < 64) [[unlikely]]
      to = buffer.Grow(to, 64, end);
    if (separator == '{') *to++ = '{';
    to[0] = '}';
    to[1] = ',';
    to += 2;
  }
  if (!events.empty()) --to;  // the last event's comma
  to[0] = ']';
  to[1] = '}';
  to += 2;
  buffer.text.resize(static_cast<std::size_t>(to - buffer.text.data()));
  return std::move(buffer.text);
}

}  // namespace

std::string WriteEventBody(const std::vector<Event>& events) { return WriteBody(events); }

}  // namespace ORV::Kit::EventKit
