#pragma once
// A text argument that may be missing, as names and keys arrive from callers: a std::string, a
// literal, or a null pointer. Lets the framework refuse a null name with its usual message instead
// of crashing inside std::string.

#include <optional>
#include <string>
#include <string_view>
#include <utility>

namespace ORV::PrototypeTemplate {

class NullableText {
 public:
  NullableText(std::nullptr_t) {}
  NullableText(const char* text) {
    if (text) _text = std::string(text);
  }
  NullableText(std::string text) : _text(std::move(text)) {}
  NullableText(std::string_view text) : _text(std::string(text)) {}
  NullableText(std::optional<std::string> text) : _text(std::move(text)) {}

  /// False for a null text (an empty text is present).
  bool has_value() const { return _text.has_value(); }
  /// The text; only when has_value().
  const std::string& value() const { return *_text; }
  const std::optional<std::string>& optional() const { return _text; }

 private:
  std::optional<std::string> _text;
};

}  // namespace ORV::PrototypeTemplate
