#pragma once
// Reading JSON: parse to an ordered document and pull typed fields with messages designers can act
// on.

#include <cstdint>
#include <glm/vec3.hpp>
#include <glm/vec4.hpp>
#include <initializer_list>
#include <nlohmann/json.hpp>
#include <stdexcept>
#include <string>
#include <string_view>
#include <type_traits>

#include "engine/json/Document.h"

namespace Engine::Json {

/// Text that is not JSON. what() reads like "levels.json: parse error at line 3, column 7: …".
class ParseError : public std::runtime_error {
 public:
  ParseError(const std::string& message, std::size_t byte) : std::runtime_error(message), _byte(byte) {}
  /// Offset of the byte where parsing stopped (1-based, as the parser counts); 0 when unknown.
  std::size_t Byte() const { return _byte; }

 private:
  std::size_t _byte;
};

/// An object that names the same member twice (Parse with DuplicateMembers::Refused).
class DuplicateMemberError : public ParseError {
 public:
  DuplicateMemberError(const std::string& message, std::string name) : ParseError(message, 0), _name(std::move(name)) {}
  /// The member's name as written, in full.
  const std::string& Name() const { return _name; }

 private:
  std::string _name;
};

/// Well-formed JSON whose content is wrong: a missing field, a wrong type, a value out of range.
/// what() reads like `levels.json: field "speed": expected a number, got text`.
class FieldError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

/// Arrays and objects nested deeper than this are refused by Parse: a parsed document is copied
/// and written out recursively, so an unbounded depth (a few hundred KB of "[") would overflow the
/// stack. No file the system reads nests more than a handful of levels.
inline constexpr int MaxDepth = 512;

/// Offset of the bracket in `text` that opens nesting level `maxDepth` + 1 (brackets inside strings
/// do not count), or npos. Lets a reader refuse a hostile depth before handing the text to a
/// recursive parser; malformed text is left for the parser to describe.
std::size_t DepthExceededAt(std::string_view text, int maxDepth = MaxDepth);

/// Whether an object may name the same member twice (the last one wins) or that is an error.
enum class DuplicateMembers { Allowed, Refused };

/// Parses one JSON value (trailing text is an error, a NUL byte anywhere too, nesting beyond
/// MaxDepth too). Member order is
/// kept; integers, unsigned integers, reals, booleans and texts stay distinct. `context` (a file
/// name) prefixes messages. With DuplicateMembers::Refused a member named twice in one object is a
/// ParseError naming it (at most 40 characters of the name, control characters escaped).
Document Parse(std::string_view text, std::string_view context = {},
               DuplicateMembers duplicates = DuplicateMembers::Allowed);

/// `text` fit to show in a message: control characters and bytes outside printable ASCII
/// escaped (\n, \r, \t, \xNN), cut to `maxChars` characters with "…" appended when longer.
std::string Printable(std::string_view text, std::size_t maxChars = 40);

/// How a value's kind reads in messages: "text", "a number", "an object", "true or false", …
std::string_view KindName(const Document& value);

/// The types Field/FieldOr/As can produce.
template <typename T>
concept FieldType = std::is_same_v<T, bool> || std::is_same_v<T, int> || std::is_same_v<T, std::int64_t> ||
    std::is_same_v<T, float> || std::is_same_v<T, double> || std::is_same_v<T, std::string> ||
    std::is_same_v<T, glm::vec3> || std::is_same_v<T, glm::vec4>;

/// `value` converted to T; `where` names it in the error (`levels.json: field "speed"`).
/// Integers must be whole and in range, reals finite and (for float) within float range,
/// vectors arrays of exactly 3 or 4 numbers.
template <FieldType T>
T As(const Document& value, std::string_view where);

template <>
bool As<bool>(const Document& value, std::string_view where);
template <>
int As<int>(const Document& value, std::string_view where);
template <>
std::int64_t As<std::int64_t>(const Document& value, std::string_view where);
template <>
float As<float>(const Document& value, std::string_view where);
template <>
double As<double>(const Document& value, std::string_view where);
template <>
std::string As<std::string>(const Document& value, std::string_view where);
template <>
glm::vec3 As<glm::vec3>(const Document& value, std::string_view where);
template <>
glm::vec4 As<glm::vec4>(const Document& value, std::string_view where);

/// The member `key` of object `obj`; raises FieldError when `obj` is not an object or lacks it.
const Document& Member(const Document& obj, std::string_view key, std::string_view context);

/// Refuses members of object `obj` not named in `known`, so a misspelt field cannot load silently
/// as its default: `levels.json: field "tagg": unknown field (known: "tag", "speed")`.
/// Raises FieldError; a non-object raises the "expected an object" error.
void OnlyFields(const Document& obj, std::initializer_list<std::string_view> known, std::string_view context);

/// The text `context: field "key"` used in every field message.
std::string FieldWhere(std::string_view context, std::string_view key);

/// The required field `key` of `obj` as T: Field<float>(level, "speed", "levels.json").
template <FieldType T>
T Field(const Document& obj, std::string_view key, std::string_view context) {
  return As<T>(Member(obj, key, context), FieldWhere(context, key));
}

/// The optional field `key` of `obj` as T, or `fallback` when absent. A field that is present
/// with the wrong type is still an error: a typo'd value must not pass as the default.
template <FieldType T>
T FieldOr(const Document& obj, std::string_view key, T fallback, std::string_view context) {
  if (!obj.is_object()) Member(obj, key, context);  // raises the "expected an object" error
  const auto it = obj.find(key);
  if (it == obj.end()) return fallback;
  return As<T>(*it, FieldWhere(context, key));
}

}  // namespace Engine::Json
