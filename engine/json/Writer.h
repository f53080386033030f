#pragma once
// The compact JSON writer: no spaces, members in the order written, exact number forms.

#include <concepts>
#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>
#include <vector>

#include "engine/json/Utf8.h"

namespace Engine::Json {

/// Shortest round-trip text of a single-precision real, with ".0" when it would read as an
/// integer: 3.0f -> "3.0", 0.1f -> "0.1", 1e-07f -> "1e-07". NaN and infinities give "null".
std::string FormatFloat(float value);
/// The same rules for a double: 0.1 -> "0.1", 2.0 -> "2.0".
std::string FormatDouble(double value);

/// Builds one JSON value as compact text. Misuse (a value where a key is due, an unbalanced End…)
/// raises std::logic_error, so a malformed document is never produced silently.
class Writer {
 public:
  Writer& BeginObject();
  Writer& EndObject();
  Writer& BeginArray();
  Writer& EndArray();
  /// The next member's name; only inside an object, before each value.
  Writer& Key(std::string_view name);

  Writer& Value(bool value);
  /// Any integer type except bool and the character types, written as plain digits.
  template <std::integral T>
  requires(!std::same_as<T, bool> && !std::same_as<T, char> && !std::same_as<T, char8_t> &&
           !std::same_as<T, char16_t> && !std::same_as<T, char32_t> &&
           !std::same_as<T, wchar_t>) Writer& Value(T value) {
    if constexpr (std::is_signed_v<T>)
      return WriteSigned(static_cast<std::int64_t>(value));
    else
      return WriteUnsigned(static_cast<std::uint64_t>(value));
  }
  /// Shortest round-trip single-precision form (see FormatFloat).
  Writer& Value(float value);
  Writer& Value(double value);
  Writer& Value(std::string_view text);
  Writer& Value(const char* text) { return Value(std::string_view(text ? text : "")); }
  Writer& Value(const std::string& text) { return Value(std::string_view(text)); }
  Writer& Value(std::nullptr_t);
  /// Inserts already-encoded JSON as one value (the caller vouches that it is valid).
  Writer& RawValue(std::string_view json);

  /// The text written so far.
  const std::string& str() const;
  /// Hands over the text written so far and leaves the writer's text empty (no copy).
  std::string Take();
  /// True when exactly one complete value has been written.
  bool Complete() const { return _stack.empty() && _topLevelDone; }

 private:
  struct Frame {
    bool object;
    bool empty = true;
    bool keyPending = false;
  };

  Writer& WriteSigned(std::int64_t value);
  Writer& WriteUnsigned(std::uint64_t value);
  void BeforeValue();
  /// At least `bytes` writable bytes at the end of the text; valid until the next write.
  char* Room(std::size_t bytes) {
    if (_out.size() - _length < bytes) Grow(bytes);
    return _out.data() + _length;
  }
  void Grow(std::size_t bytes);
  void Put(char c) {
    *Room(1) = c;
    ++_length;
  }
  void Put(std::string_view bytes) {
    std::memcpy(Room(bytes.size()), bytes.data(), bytes.size());
    _length += bytes.size();
  }
  /// `text` as a string literal, with the mark `before` and `after` it unless they are '\0'.
  void PutQuoted(std::string_view text, char before = '\0', char after = '\0');
  void Open(bool object, char bracket);
  void Close(bool object, char bracket);

  // The text is _out's first _length bytes; the rest is room written ahead (see str()).
  mutable std::string _out;
  std::size_t _length = 0;
  std::vector<Frame> _stack;
  bool _topLevelDone = false;
};

}  // namespace Engine::Json
