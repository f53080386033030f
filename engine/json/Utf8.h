#pragma once
// JSON string encoding: only the escapes JSON requires, ill-formed UTF-8 replaced by U+FFFD.

#include <cstddef>
#include <string>
#include <string_view>

namespace Engine::Json {

/// Appends `text` to `out` as a JSON string literal, quotation marks included.
/// Well-formed UTF-8 passes through unchanged; each maximal ill-formed subsequence becomes U+FFFD.
void AppendQuoted(std::string& out, std::string_view text);

/// Input bytes WriteEscaped should get at a time, so that its room stays small (24 KiB).
inline constexpr std::size_t kEscapeChunk = 4096;
/// The room WriteEscaped needs for `n` input bytes: every byte may become a six-byte escape, and
/// whole 16-byte blocks are stored before the cursor settles.
constexpr std::size_t EscapedSizeBound(std::size_t n) { return 6 * n + 16; }
/// Writes the inside of `text`'s JSON string literal (escaped, no quotation marks) to `to`, which
/// has room for EscapedSizeBound(text.size()) bytes; returns the end of what it wrote. Pieces
/// cut with EscapeChunkEnd give the same bytes as the whole.
char* WriteEscaped(char* to, std::string_view text);
/// Where the piece of `text` that starts at `start` should end: at most kEscapeChunk bytes on,
/// never inside a UTF-8 sequence.
std::size_t EscapeChunkEnd(std::string_view text, std::size_t start);

/// True when `text` is well-formed UTF-8 (checked 16 bytes at a time).
bool IsValidUtf8(std::string_view text);

/// `text` as a JSON string literal: Quote("a\"b") == R"("a\"b")".
std::string Quote(std::string_view text);

}  // namespace Engine::Json
