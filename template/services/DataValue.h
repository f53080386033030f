#pragma once
// One untyped entry of a save store: an integer, a real, a boolean or a text (or null, as a file
// may hold). Values written by the game are 32-bit integers, single reals and booleans; values read
// back from a file are 64-bit integers and 64-bit reals, so readers convert with As….

#include <concepts>
#include <cstdint>
#include <iosfwd>
#include <optional>
#include <string>
#include <variant>

#include "engine/json/Document.h"

namespace Engine::Json {
class Writer;
}

namespace ORV::PrototypeTemplate {

class DataValue {
 public:
  enum class Kind { Null, Integer, Real, Boolean, Text, Json };

  /// Null: refused by SetData, and what a file's null member reads as.
  DataValue() = default;
  DataValue(std::nullptr_t) {}
  DataValue(bool value) : _value(value) {}
  template <std::integral T>
  requires(!std::same_as<T, bool> && !std::same_as<T, char>) DataValue(T value) {
    if constexpr (std::is_unsigned_v<T> && sizeof(T) >= sizeof(std::int64_t)) {
      if (value > static_cast<std::uint64_t>(INT64_MAX)) {
        _value = JsonText{std::to_string(value)};
        return;
      }
    }
    _value = static_cast<std::int64_t>(value);
  }
  DataValue(float value) : _value(static_cast<double>(value)) {}
  DataValue(double value) : _value(value) {}
  DataValue(std::string text) : _value(std::move(text)) {}
  /// A null pointer gives a null value.
  DataValue(const char* text) {
    if (text) _value = std::string(text);
  }

  /// A member of a parsed save file. Arrays, objects and integers beyond 64 bits are kept as their
  /// compact JSON text so that a later save writes them back unchanged.
  static DataValue FromJson(const Engine::Json::Document& json);
  /// Appends this value to `writer` in the save-file form (reals as single-precision shortest text).
  void WriteTo(Engine::Json::Writer& writer) const;

  Kind kind() const { return static_cast<Kind>(_value.index()); }
  bool IsNull() const { return kind() == Kind::Null; }

  /// Integer reader: integers within 32 bits and whole-valued reals (2.0) within 32 bits; anything
  /// else — 1.5, true, a number out of range, a text — is no usable value.
  std::optional<std::int32_t> AsInt32() const;
  std::optional<std::int64_t> AsInt64() const;
  /// Real reader: numbers within single-precision range; true/false are no number.
  std::optional<float> AsFloat() const;
  std::optional<double> AsDouble() const;
  /// Boolean reader: booleans only (1 is no boolean).
  std::optional<bool> AsBool() const;
  /// Text reader: texts only.
  std::optional<std::string> AsText() const;

  /// How the value reads in a warning: `text "abc"`, `true or false`, `the real number 1.5`, `null`…
  std::string Describe() const;

  /// The value as save-file JSON: `7`, `12.5`, `true`, `"hi"`, `null`.
  std::string ToJson() const;

  friend bool operator==(const DataValue&, const DataValue&) = default;

 private:
  struct JsonText {
    std::string text;
    friend bool operator==(const JsonText&, const JsonText&) = default;
  };
  std::variant<std::monostate, std::int64_t, double, bool, std::string, JsonText> _value;
};

/// Prints the JSON form (test failures, log lines).
std::ostream& operator<<(std::ostream& out, const DataValue& value);

}  // namespace ORV::PrototypeTemplate
