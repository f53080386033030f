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

// The writers' loops must get these inlined, so that each is compiled for the processor its
// caller is compiled for (see the target clones of WriteEscaped and of the event body). Sanitizer
// builds leave the choice to the compiler: uninstrumented reads cannot be inlined there.
#if defined(__SANITIZE_ADDRESS__)
#define ORV_JSON_INLINE inline
#else
#define ORV_JSON_INLINE [[gnu::always_inline]] inline
#endif

// For the functions that run these loops: one build for any processor and one for those with
// byte shuffles and a bit count, chosen once at start-up.
#if defined(__x86_64__) && defined(__GNUC__)
#define ORV_JSON_CLONES __attribute__((target_clones("default", "arch=x86-64-v2")))
#else
#define ORV_JSON_CLONES
#endif

namespace Engine::Json::Detail {

/// Writes the escape of control byte `c`; returns the end.
char* WriteControl(char* to, unsigned char c);
/// The careful writer: looks at every sequence from 0x80 up and replaces ill-formed ones by U+FFFD.
char* WriteRepaired(char* to, std::string_view text);

#if defined(__SSE2__)
/// Bit k set when byte k must be escaped: a quotation mark, a backslash or a control byte.
ORV_JSON_INLINE unsigned EscapeMask(__m128i block) {
  const __m128i quote = _mm_cmpeq_epi8(block, _mm_set1_epi8('"'));
  const __m128i backslash = _mm_cmpeq_epi8(block, _mm_set1_epi8('\\'));
  const __m128i control = _mm_cmpeq_epi8(_mm_max_epu8(block, _mm_set1_epi8(0x1F)), _mm_set1_epi8(0x1F));
  return static_cast<unsigned>(_mm_movemask_epi8(_mm_or_si128(_mm_or_si128(quote, backslash), control)));
}

/// Bit k set when byte k is a control byte.
ORV_JSON_INLINE unsigned ControlMask(__m128i block) {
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
ORV_JSON_INLINE char* ExpandHalf(char* to, __m128i half, unsigned mask, unsigned count) {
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
__attribute__((no_sanitize_address)) ORV_JSON_INLINE __m128i Load16(const char* p, std::size_t available) {
  // With nothing available `p` may be just past the text, on a page of its own.
  const bool inPage = (reinterpret_cast<std::uintptr_t>(p) & 4095) <= 4096 - 16;
  if ((available >= 16) | (inPage & (available > 0))) [[likely]]
    return _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
  alignas(16) char copy[16] = {};
  std::memcpy(copy, p, available);
  return _mm_load_si128(reinterpret_cast<const __m128i*>(copy));
}

/// Writes the `left` bytes of the block at `from` (`available` bytes of text from there), with an
/// escape at each byte whose bit is set in `mask`: the block was already stored whole at `to`, so
/// after each escape the rest of it is stored again. Returns the end.
ORV_JSON_INLINE char* WriteBlockEscapes(char* to, const char* from, std::size_t available, unsigned mask,
                                        std::size_t left) {
  std::size_t done = 0;  // bytes of the block written
  while (mask != 0) {
    const auto at = static_cast<std::size_t>(__builtin_ctz(mask));
    to += at - done;
    const auto b = static_cast<unsigned char>(from[at]);
    if (b >= 0x20) {
      to[0] = '\\';
      to[1] = static_cast<char>(b);
      to += 2;
    } else {
      to = WriteControl(to, b);
    }
    done = at + 1;
    mask &= mask - 1;
    _mm_storeu_si128(reinterpret_cast<__m128i*>(to), Load16(from + done, available - done));
  }
  return to + (left - done);
}
#endif

#if defined(__SSE2__)
/// Bytes of block `cur` that break well-formed UTF-8, given the block before it in the text
/// (zeros before the first): a continuation byte exactly where a lead byte before it calls for
/// one, no byte that never starts a sequence (C0, C1, F5 up), and the second byte after E0, ED, F0
/// and F4 in the range that excludes overlong forms, surrogates and code points above U+10FFFF.
/// The block after the last one is zeros, which catches a sequence cut short by the end.
ORV_JSON_INLINE __m128i Utf8Errors(__m128i prev, __m128i cur) {
  const auto atLeast = [](__m128i x, int t) {
    return _mm_cmpeq_epi8(_mm_max_epu8(x, _mm_set1_epi8(static_cast<char>(t))), x);
  };
  const auto atMost = [](__m128i x, int t) {
    return _mm_cmpeq_epi8(_mm_min_epu8(x, _mm_set1_epi8(static_cast<char>(t))), x);
  };
  const auto is = [](__m128i x, int t) { return _mm_cmpeq_epi8(x, _mm_set1_epi8(static_cast<char>(t))); };
  // The bytes 1, 2 and 3 places back.
  const __m128i back1 = _mm_or_si128(_mm_slli_si128(cur, 1), _mm_srli_si128(prev, 15));
  const __m128i back2 = _mm_or_si128(_mm_slli_si128(cur, 2), _mm_srli_si128(prev, 14));
  const __m128i back3 = _mm_or_si128(_mm_slli_si128(cur, 3), _mm_srli_si128(prev, 13));
  // 80..BF are the signed bytes below C0.
  const __m128i continuation = _mm_cmplt_epi8(cur, _mm_set1_epi8(static_cast<char>(0xC0)));
  const __m128i wanted = _mm_or_si128(atLeast(back1, 0xC0), _mm_or_si128(atLeast(back2, 0xE0), atLeast(back3, 0xF0)));
  __m128i bad = _mm_xor_si128(continuation, wanted);
  bad = _mm_or_si128(bad, _mm_or_si128(_mm_or_si128(is(cur, 0xC0), is(cur, 0xC1)), atLeast(cur, 0xF5)));
  bad = _mm_or_si128(bad, _mm_and_si128(is(back1, 0xE0), atMost(cur, 0x9F)));
  bad = _mm_or_si128(bad, _mm_and_si128(is(back1, 0xED), atLeast(cur, 0xA0)));
  bad = _mm_or_si128(bad, _mm_and_si128(is(back1, 0xF0), atMost(cur, 0x8F)));
  bad = _mm_or_si128(bad, _mm_and_si128(is(back1, 0xF4), atLeast(cur, 0x90)));
  return bad;
}
#endif

/// WriteEscaped, inline.
ORV_JSON_INLINE char* WriteEscapedInline(char* to, std::string_view text) {
#if defined(__SSE2__)
  // A block of 16 bytes is stored whole and the cursor moved past its plain bytes; at each byte to
  // escape the escape goes out and the rest of the block is stored again after it. Bytes from 0x80
  // up go out as they are.
  char* const begin = to;
  const char* data = text.data();
  const std::size_t n = text.size();
  // UTF-8 is checked a block at a time, only where a block or the one before it has bytes from
  // 0x80 up; the text goes out unchecked meanwhile and is written again by the careful writer
  // when the check fails.
  __m128i previous = _mm_setzero_si128(), errors = _mm_setzero_si128();
  bool previousHigh = false;
  for (std::size_t i = 0; i < n;) {
    const std::size_t left = n - i < 16 ? n - i : 16;
    const unsigned inside = (1u << left) - 1;
    const __m128i block = Load16(data + i, n - i);
    _mm_storeu_si128(reinterpret_cast<__m128i*>(to), block);
    const bool high = (static_cast<unsigned>(_mm_movemask_epi8(block)) & inside) != 0;
    if (high | previousHigh) {
      // Bytes past the text read as zeros, which are plain.
      const __m128i kept =
          left == 16
              ? block
              : _mm_and_si128(block, _mm_cmplt_epi8(_mm_setr_epi8(0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15),
                                                    _mm_set1_epi8(static_cast<char>(left))));
      errors = _mm_or_si128(errors, Utf8Errors(previous, kept));
      previous = kept;
      previousHigh = high;
    }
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
    to = WriteBlockEscapes(to, data + i, n - i, mask, left);
    i += left;
  }
  if (previousHigh) errors = _mm_or_si128(errors, Utf8Errors(previous, _mm_setzero_si128()));
  if (_mm_movemask_epi8(errors) != 0) [[unlikely]]
    return WriteRepaired(begin, text);
  return to;
#else
  return WriteRepaired(to, text);
#endif
}

}  // namespace Engine::Json::Detail
