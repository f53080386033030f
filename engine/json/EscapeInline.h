#pragma once
// The JSON string writer's loop, inline for writers that call it once per field (the event
// batch, the compact writer). Same contract as WriteEscaped in Utf8.h.

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string_view>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "engine/json/Utf8.h"

namespace Engine::Json::Detail {

/// Writes the escape of control byte `c`; returns the end.
char* WriteControl(char* to, unsigned char c);
/// The careful writer: looks at every sequence from 0x80 up and replaces ill-formed ones by U+FFFD.
char* WriteRepaired(char* to, std::string_view text);

#if defined(__SSE2__)
/// Bit k set when byte k must be escaped: a quotation mark, a backslash or a control byte.
inline unsigned EscapeMask(__m128i block) {
  const __m128i quote = _mm_cmpeq_epi8(block, _mm_set1_epi8('"'));
  const __m128i backslash = _mm_cmpeq_epi8(block, _mm_set1_epi8('\\'));
  const __m128i control = _mm_cmpeq_epi8(_mm_max_epu8(block, _mm_set1_epi8(0x1F)), _mm_set1_epi8(0x1F));
  return static_cast<unsigned>(_mm_movemask_epi8(_mm_or_si128(_mm_or_si128(quote, backslash), control)));
}

/// Bit k set when byte k is a control byte.
inline unsigned ControlMask(__m128i block) {
  return static_cast<unsigned>(
      _mm_movemask_epi8(_mm_cmpeq_epi8(_mm_max_epu8(block, _mm_set1_epi8(0x1F)), _mm_set1_epi8(0x1F))));
}

using Bytes16 = char __attribute__((vector_size(16)));

/// For the 8 bytes of a half block whose bytes to escape are the bits of the index: where each
/// byte of the escaped form comes from, 0 to 7 for the bytes and 8 for a backslash.
struct ExpandTable {
  alignas(16) char order[256][16];
  constexpr ExpandTable() : order{} {
    for (int mask = 0; mask < 256; ++mask) {
      int out = 0;
      for (int k = 0; k < 8; ++k) {
        if (mask & (1 << k)) order[mask][out++] = 8;
        order[mask][out++] = static_cast<char>(k);
      }
      while (out < 16) order[mask][out++] = 8;
    }
  }
};
inline constexpr ExpandTable kExpand{};

/// Writes the half block in the low 8 bytes of `half`, a backslash before each byte whose bit is
/// set in `mask` (quotation marks and backslashes only); returns the end.
inline char* ExpandHalf(char* to, __m128i half, unsigned mask, unsigned count) {
  const __m128i source = _mm_unpacklo_epi64(half, _mm_set1_epi8('\\'));
  Bytes16 order;
  std::memcpy(&order, kExpand.order[mask], 16);
  const Bytes16 out = __builtin_shuffle(reinterpret_cast<const Bytes16&>(source), order);
  std::memcpy(to, &out, 16);
  return to + count + static_cast<unsigned>(__builtin_popcount(mask));
}

/// 16 bytes from `p`, of which only the first `available` belong to the text (the caller masks the
/// rest off). A read past the text stays inside its memory page, so it cannot fault; near a page's
/// end the bytes are copied instead. Not instrumented: the sanitizer would take the read for an
/// overflow.
__attribute__((no_sanitize_address)) inline __m128i Load16(const char* p, std::size_t available) {
  // With nothing available `p` may be just past the text, on a page of its own.
  const bool inPage = (reinterpret_cast<std::uintptr_t>(p) & 4095) <= 4096 - 16;
  if ((available >= 16) | (inPage & (available > 0))) [[likely]]
    return _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
  alignas(16) char copy[16] = {};
  std::memcpy(copy, p, available);
  return _mm_load_si128(reinterpret_cast<const __m128i*>(copy));
}
#endif

/// IsValidUtf8 for short texts, where a call to the block-wise check costs more than walking the
/// few sequences: ASCII is skipped 8 bytes at a time and each sequence from 0x80 up checked.
inline bool IsValidUtf8Short(std::string_view text) {
  const auto* p = reinterpret_cast<const unsigned char*>(text.data());
  const std::size_t n = text.size();
  std::size_t i = 0;
  while (i < n) {
    if (i + 8 <= n) {
      std::uint64_t word;
      std::memcpy(&word, p + i, 8);
      if ((word & 0x8080808080808080ull) == 0) {
        i += 8;
        continue;
      }
    }
    const unsigned b = p[i];
    if (b < 0x80) {
      ++i;
      continue;
    }
    // Second-byte ranges exclude overlong forms (E0, F0), surrogates (ED) and code points above
    // U+10FFFF (F4).
    std::size_t length;
    unsigned low = 0x80, high = 0xBF;
    if (b >= 0xC2 && b <= 0xDF) length = 2;
    else if (b >= 0xE0 && b <= 0xEF) {
      length = 3;
      if (b == 0xE0) low = 0xA0;
      if (b == 0xED) high = 0x9F;
    } else if (b >= 0xF0 && b <= 0xF4) {
      length = 4;
      if (b == 0xF0) low = 0x90;
      if (b == 0xF4) high = 0x8F;
    } else {
      return false;
    }
    if (n - i < length || p[i + 1] < low || p[i + 1] > high) return false;
    for (std::size_t k = 2; k < length; ++k)
      if ((p[i + k] & 0xC0) != 0x80) return false;
    i += length;
  }
  return true;
}

/// WriteEscaped, inline.
__attribute__((no_sanitize_address)) inline char* WriteEscapedInline(char* to, std::string_view text) {
#if defined(__SSE2__)
  // A block of 16 bytes is stored whole and the cursor moved past its plain bytes; at each byte to
  // escape the escape goes out and the rest of the block is stored again after it. Bytes from 0x80
  // up go out as they are, and the text is checked for well-formed UTF-8 once at the end, a block
  // at a time; text that fails the check is written again by the careful writer.
  char* const begin = to;
  const char* data = text.data();
  const std::size_t n = text.size();
  unsigned high = 0;
  for (std::size_t i = 0; i < n;) {
    const std::size_t left = n - i < 16 ? n - i : 16;
    const unsigned inside = (1u << left) - 1;
    const __m128i block = Load16(data + i, n - i);
    _mm_storeu_si128(reinterpret_cast<__m128i*>(to), block);
    high |= static_cast<unsigned>(_mm_movemask_epi8(block)) & inside;
    unsigned mask = EscapeMask(block) & inside;
    if (mask == 0) [[likely]] {
      to += left;
      i += left;
      continue;
    }
    if ((ControlMask(block) & inside) == 0) {
      // Only quotation marks and backslashes: each half block is spread out in one shuffle.
      to = ExpandHalf(to, block, mask & 0xFF, left < 8 ? static_cast<unsigned>(left) : 8u);
      if (left > 8) to = ExpandHalf(to, _mm_unpackhi_epi64(block, block), mask >> 8, static_cast<unsigned>(left - 8));
      i += left;
      continue;
    }
    std::size_t done = 0;  // bytes of the block written
    while (mask != 0) {
      const auto at = static_cast<std::size_t>(__builtin_ctz(mask));
      to += at - done;
      const auto b = static_cast<unsigned char>(data[i + at]);
      if (b >= 0x20) {
        to[0] = '\\';
        to[1] = static_cast<char>(b);
        to += 2;
      } else {
        to = WriteControl(to, b);
      }
      done = at + 1;
      mask &= mask - 1;
      _mm_storeu_si128(reinterpret_cast<__m128i*>(to), Load16(data + i + done, n - i - done));
    }
    to += left - done;
    i += left;
  }
  if (high != 0 && !(n <= 128 ? IsValidUtf8Short(text) : IsValidUtf8(text))) [[unlikely]]
    return WriteRepaired(begin, text);
  return to;
#else
  return WriteRepaired(to, text);
#endif
}

}  // namespace Engine::Json::Detail
