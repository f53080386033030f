#pragma once
// JSON string encoding: only the escapes JSON requires, ill-formed UTF-8 replaced by U+FFFD.

#include <string>
#include <string_view>

namespace Engine::Json {

/// Appends `text` to `out` as a JSON string literal, quotation marks included.
/// Well-formed UTF-8 passes through unchanged; each maximal ill-formed subsequence becomes U+FFFD.
void AppendQuoted(std::string& out, std::string_view text);

/// `text` as a JSON string literal: Quote("a\"b") == R"("a\"b")".
std::string Quote(std::string_view text);

}  // namespace Engine::Json
