#pragma once
// The strict reader of designer data. A Value is one value of a parsed file together with where it
// sits (the file's name and the field path, "Levels[2].RandomPoolDifficulties[0].Weight"); every
// getter refuses what does not fit, with one form of message:
//   fight.json: enemy.attackInterval: must be above 0 (got -1)
// Loaders read through it and turn its FieldError and ParseError into their own error type at their
// entry point (Reading<Error>).

#include <cstddef>
#include <cstdint>
#include <glm/vec3.hpp>
#include <glm/vec4.hpp>
#include <initializer_list>
#include <optional>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>
#include <vector>

#include "engine/json/Reader.h"

namespace Engine::Json {

/// The types a Value converts to (Value::As, Get, GetOr).
template <typename T>
concept FieldType = std::is_same_v<T, bool> || std::is_same_v<T, int> || std::is_same_v<T, std::int64_t> ||
    std::is_same_v<T, float> || std::is_same_v<T, double> || std::is_same_v<T, std::string> ||
    std::is_same_v<T, glm::vec3> || std::is_same_v<T, glm::vec4>;

namespace Conversion {
/// `value` as T, `where` starting the message of a refusal. Whole numbers must be whole and fit T;
/// reals finite and, for float, within float's range; texts text; booleans true or false; vectors
/// arrays of exactly 3 or 4 numbers.
template <FieldType T>
T To(const Document& value, const std::string& where);
template <>
bool To<bool>(const Document& value, const std::string& where);
template <>
int To<int>(const Document& value, const std::string& where);
template <>
std::int64_t To<std::int64_t>(const Document& value, const std::string& where);
template <>
float To<float>(const Document& value, const std::string& where);
template <>
double To<double>(const Document& value, const std::string& where);
template <>
std::string To<std::string>(const Document& value, const std::string& where);
template <>
glm::vec3 To<glm::vec3>(const Document& value, const std::string& where);
template <>
glm::vec4 To<glm::vec4>(const Document& value, const std::string& where);
}  // namespace Conversion

/// An interval a number must lie in, as designers read it: Above(0), AtLeast(1), Between(1, 5),
/// Above(0.5).AtMost(20).
class Range {
 public:
  static Range Above(double low) { return Range().WithLow(low, true); }
  static Range AtLeast(double low) { return Range().WithLow(low, false); }
  /// low to high, both included.
  static Range Between(double low, double high) { return AtLeast(low).AtMost(high); }
  Range AtMost(double high) const { return WithHigh(high, false); }
  Range Below(double high) const { return WithHigh(high, true); }

  bool Contains(double value) const;
  /// "above 0", "at least 1", "1 to 5", "above 0.5 and at most 20".
  std::string Describe() const;

 private:
  struct Bound {
    double value = 0;
    bool open = false;
  };
  Range WithLow(double low, bool open) const;
  Range WithHigh(double high, bool open) const;
  std::optional<Bound> _low, _high;
};

/// One value of a designer file and its place in it. Cheap to copy; it refers to the document,
/// which must outlive it (a DataFile, or the Document a loader was handed).
class Value {
 public:
  /// The root of `document`; `file` starts every message ("levels.json").
  Value(const Document& document, std::string file);

  /// The JSON itself, for code that inspects a kind before choosing how to read it.
  const Document& raw() const { return *_value; }
  const std::string& file() const { return _file; }
  /// The field path from the root: "" at the root, "player.Speed", "Levels[0]".
  const std::string& path() const { return _path; }
  /// "file: path", or the file alone at the root: what every message starts with.
  std::string Where() const;

  /// Raises FieldError "file: path: what".
  [[noreturn]] void Fail(std::string_view what) const;
  /// Raises FieldError for the member `key` of this object, present or not ("file: path.key: what").
  [[noreturn]] void FailAt(std::string_view key, std::string_view what) const;

  bool IsObject() const { return _value->is_object(); }
  bool IsArray() const { return _value->is_array(); }
  bool IsText() const { return _value->is_string(); }

  // Objects. Each raises "expected an object, got …" when this is not one.

  /// Refuses any member not named in `known`, so a misspelt field cannot load silently as its
  /// default: "chunks.json: straights[0].tagg: unknown field (known: name, tag, points)".
  const Value& Only(std::initializer_list<std::string_view> known) const;
  /// The same with the names in a list a loader keeps (a table of fields).
  const Value& Only(const std::vector<std::string_view>& known) const;
  bool Has(std::string_view key) const;
  /// The member `key`; "file: path.key: missing" when absent.
  Value Required(std::string_view key) const;
  /// The member `key`, or nothing when absent.
  std::optional<Value> Optional(std::string_view key) const;
  /// Every member in file order, with its name.
  std::vector<std::pair<std::string, Value>> Members() const;

  // Arrays. Each raises "expected an array, got …" when this is not one.

  /// The elements in order; fewer than `atLeast` is an error ("needs at least 2 elements, got 1").
  std::vector<Value> Elements(std::size_t atLeast = 0) const;

  // Conversions (Conversion::To says what each type accepts).

  template <FieldType T>
  T As() const {
    return Conversion::To<T>(*_value, Where());
  }
  /// A number that must lie in `range`: "must be 1 to 5 (got 9)".
  template <FieldType T>
  T As(const Range& range) const {
    const T value = As<T>();
    CheckRange(static_cast<double>(value), range);
    return value;
  }
  /// The index of this text in `names`; anything else is refused naming the choices:
  /// `unknown tag "Lava" (None, Door or LotsOfCollectibles)`. `noun` names what is chosen.
  std::size_t OneOf(std::initializer_list<std::string_view> names, std::string_view noun = "value") const;

  /// Shorthands: the required or optional member `key` converted, optionally within a range. An
  /// optional member present with a wrong value is still an error: a typo must not pass as the
  /// default.
  template <FieldType T>
  T Get(std::string_view key) const {
    return Required(key).template As<T>();
  }
  template <FieldType T>
  T Get(std::string_view key, const Range& range) const {
    return Required(key).template As<T>(range);
  }
  template <FieldType T>
  T GetOr(std::string_view key, T fallback) const {
    const std::optional<Value> member = Optional(key);
    return member ? member->template As<T>() : fallback;
  }
  template <FieldType T>
  T GetOr(std::string_view key, T fallback, const Range& range) const {
    const std::optional<Value> member = Optional(key);
    return member ? member->template As<T>(range) : fallback;
  }

 private:
  Value(const Document* value, std::string file, std::string path);
  Value Child(const Document& value, std::string path) const;
  void RequireObject() const;
  template <typename Names>
  void OnlyOf(const Names& known) const;
  void CheckRange(double value, const Range& range) const;

  const Document* _value;
  std::string _file;
  std::string _path;
};

/// How much of the parser's own account of damaged text a ParseError gives. Full: its words, which
/// may quote what it read. PositionOnly, for a file that holds secrets (keys): "deployment.json:
/// not valid JSON (parse error at byte 12)".
enum class ParseDetail { Full, PositionOnly };

/// A designer file parsed and kept for reading: `DataFile data(text, "levels.json");` then
/// `data.root()`. A member named twice in one object is refused (DuplicateMemberError, naming the
/// member). Raises ParseError.
class DataFile {
 public:
  DataFile(std::string_view text, std::string name, ParseDetail detail = ParseDetail::Full);
  DataFile(const DataFile&) = delete;
  DataFile& operator=(const DataFile&) = delete;

  Value root() const { return Value(_document, _name); }

 private:
  std::string _name;
  Document _document;
};

/// Runs `read` and raises the reader's errors (ParseError, FieldError) as `Error` with the same
/// message: how a loader keeps its own error type while reading through Value.
template <typename Error, typename Read>
auto Reading(Read&& read) -> decltype(read()) {
  try {
    return read();
  } catch (const ParseError& e) {
    throw Error(e.what());
  } catch (const FieldError& e) {
    throw Error(e.what());
  }
}

}  // namespace Engine::Json
