/*
 * Turns a parsed document into typed values, and whatever does not fit into a FieldError that
 * names its place. DataFile parses the text and hands out a root Value; navigation such as
 * Required, Optional, Elements and Members steps down by pointer into that same document,
 * lengthening the path text at each step. As then passes the JSON and Where() to a Conversion::To
 * specialization, and checks a Range only after that conversion succeeded. Nothing is cached or
 * changed while reading, so fields can be read in whatever order a loader likes.
 */
#include "engine/json/Value.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <sstream>

namespace Engine::Json {
namespace {

[[noreturn]] void Refuse(const std::string& where, std::string_view what) {
  std::string message = where;
  message += ": ";
  message += what;
  throw FieldError(message);
}

[[noreturn]] void Expected(const std::string& where, std::string_view expected, const Document& value) {
  std::string what = "expected ";
  what += expected;
  what += ", got ";
  what += KindName(value);
  Refuse(where, what);
}

// The unsigned test comes first because the library also counts unsigned numbers as integers, and
// reading one above the int64 maximum as signed would wrap negative. An unsigned value is compared
// with `high` alone, which relies on callers passing a `low` of zero or less and a `high` that is
// not negative. For int, 3000000000 exceeds 2147483647 and is refused in the first branch,
// -3000000000 in the second.
std::int64_t WholeNumber(const Document& value, const std::string& where, std::int64_t low, std::int64_t high) {
  if (value.is_number_unsigned()) {
    const auto u = value.get<std::uint64_t>();
    if (u > static_cast<std::uint64_t>(high)) Refuse(where, "value " + std::to_string(u) + " is out of range");
    return static_cast<std::int64_t>(u);
  }
  if (value.is_number_integer()) {
    const auto i = value.get<std::int64_t>();
    if (i < low || i > high) Refuse(where, "value " + std::to_string(i) + " is out of range");
    return i;
  }
  // The stored kind decides, not the numeric value, so 3.0 is refused as well.
  if (value.is_number_float()) Refuse(where, "expected a whole number, got a real number " + value.dump());
  Expected(where, "a whole number", value);
}

template <typename Vec>
Vec Vector(const Document& value, const std::string& where) {
  constexpr int n = Vec::length();
  const std::string expected = "an array of " + std::to_string(n) + " numbers";
  if (!value.is_array()) Expected(where, expected, value);
  // The size is settled before indexing, since reading past the end of a const array is undefined
  // in the library.
  if (value.size() != static_cast<std::size_t>(n))
    Refuse(where, "expected " + expected + ", got " + std::to_string(value.size()) + " elements");
  Vec result;
  for (int i = 0; i < n; ++i)
    result[i] = Conversion::To<float>(value[static_cast<std::size_t>(i)], where + "[" + std::to_string(i) + "]");
  return result;
}

// Stream formatting drops trailing zeros, so a bound of 0.5 reads "0.5" where std::to_string would
// give "0.500000". It keeps six significant digits.
std::string Number(double value) {
  std::ostringstream out;
  out << value;
  return out.str();
}

// "a, b or c"
std::string Alternatives(std::initializer_list<std::string_view> names) {
  // The separator goes in front of each name but the first: with three names, i = 1 adds ", " and
  // i = 2, the last, adds " or ". A single name gets none.
  std::string list;
  std::size_t i = 0;
  for (std::string_view name : names) {
    if (i > 0) list += i + 1 == names.size() ? " or " : ", ";
    list += name;
    ++i;
  }
  return list;
}

std::string JoinKey(const std::string& path, std::string_view key) {
  std::string joined = path;
  if (!joined.empty()) joined += '.';
  joined += key;
  return joined;
}

}  // namespace

// Works on a copy, so a shared Range stays as it was while a chain adds its other bound. Setting
// the same side twice keeps the later one.
Range Range::WithLow(double low, bool open) const {
  Range range = *this;
  range._low = Bound{low, open};
  return range;
}

Range Range::WithHigh(double high, bool open) const {
  Range range = *this;
  range._high = Bound{high, open};
  return range;
}

// The comparisons are written negated so that NaN fails whichever bound is set. A side without a
// bound accepts everything.
bool Range::Contains(double value) const {
  if (_low && (_low->open ? !(value > _low->value) : !(value >= _low->value))) return false;
  if (_high && (_high->open ? !(value < _high->value) : !(value <= _high->value))) return false;
  return true;
}

// The short "1 to 5" form is used only when both ends are included; an open end has to be spelled
// out, as in "above 0.5 and at most 20".
std::string Range::Describe() const {
  if (_low && _high && !_low->open && !_high->open) return Number(_low->value) + " to " + Number(_high->value);
  std::string text;
  if (_low) text = (_low->open ? "above " : "at least ") + Number(_low->value);
  if (_high) {
    if (!text.empty()) text += " and ";
    text += (_high->open ? "below " : "at most ") + Number(_high->value);
  }
  return text.empty() ? "any number" : text;
}

Value::Value(const Document& document, std::string file) : Value(&document, std::move(file), {}) {}

Value::Value(const Document* value, std::string file, std::string path)
    : _value(value), _file(std::move(file)), _path(std::move(path)) {}

Value Value::Child(const Document& value, std::string path) const { return Value(&value, _file, std::move(path)); }

std::string Value::Where() const {
  if (_path.empty()) return _file.empty() ? std::string("document") : _file;
  return _file.empty() ? _path : _file + ": " + _path;
}

void Value::Fail(std::string_view what) const {
  std::string message = Where();
  message += ": ";
  message += what;
  throw FieldError(message);
}

// The child is built on this value itself just to carry the longer path. Fail never looks at the
// JSON, so this works for a member that does not exist.
void Value::FailAt(std::string_view key, std::string_view what) const {
  Child(*_value, JoinKey(_path, key)).Fail(what);
}

void Value::RequireObject() const {
  if (!_value->is_object()) Fail("expected an object, got " + std::string(KindName(*_value)));
}

// The message dumps the JSON as parsed rather than `value`, which may have passed through float:
// 0.1 would come back as roughly 0.100000001.
void Value::CheckRange(double value, const Range& range) const {
  if (!range.Contains(value)) Fail("must be " + range.Describe() + " (got " + _value->dump() + ")");
}

// Stops at the first unknown member, and builds the list of known names only then. The key comes
// from the file, so it goes through Printable before it enters a message.
template <typename Names>
void Value::OnlyOf(const Names& known) const {
  RequireObject();
  for (auto it = _value->begin(); it != _value->end(); ++it) {
    if (std::find(known.begin(), known.end(), std::string_view(it.key())) != known.end()) continue;
    std::string list;
    for (std::string_view name : known) list += (list.empty() ? "" : ", ") + std::string(name);
    FailAt(Printable(it.key()), "unknown field (known: " + list + ")");
  }
}

const Value& Value::Only(std::initializer_list<std::string_view> known) const {
  OnlyOf(known);
  return *this;
}

const Value& Value::Only(const std::vector<std::string_view>& known) const {
  OnlyOf(known);
  return *this;
}

bool Value::Has(std::string_view key) const {
  RequireObject();
  return _value->find(key) != _value->end();
}

Value Value::Required(std::string_view key) const {
  std::optional<Value> member = Optional(key);
  if (!member) FailAt(key, "missing");
  return *member;
}

// A member whose value is null counts as present. GetOr therefore raises an error on null instead
// of using its fallback.
std::optional<Value> Value::Optional(std::string_view key) const {
  RequireObject();
  const auto it = _value->find(key);
  if (it == _value->end()) return std::nullopt;
  return Child(*it, JoinKey(_path, key));
}

// The returned name is the raw key, fit for lookups and comparison; only the path holds the
// Printable form, which may be escaped or cut short.
std::vector<std::pair<std::string, Value>> Value::Members() const {
  RequireObject();
  std::vector<std::pair<std::string, Value>> members;
  for (auto it = _value->begin(); it != _value->end(); ++it)
    members.emplace_back(it.key(), Child(it.value(), JoinKey(_path, Printable(it.key()))));
  return members;
}

std::vector<Value> Value::Elements(std::size_t atLeast) const {
  if (!_value->is_array()) Fail("expected an array, got " + std::string(KindName(*_value)));
  if (_value->size() < atLeast) {
    Fail("needs at least " + std::to_string(atLeast) + (atLeast == 1 ? " element" : " elements") + ", got " +
         std::to_string(_value->size()));
  }
  std::vector<Value> elements;
  elements.reserve(_value->size());
  for (std::size_t i = 0; i < _value->size(); ++i)
    elements.push_back(Child((*_value)[i], _path + "[" + std::to_string(i) + "]"));
  return elements;
}

// The index follows the order of `names`, so a caller that maps it to an enum must keep both in
// step. Matching is exact, including case.
std::size_t Value::OneOf(std::initializer_list<std::string_view> names, std::string_view noun) const {
  if (!_value->is_string()) Fail("expected one of " + Alternatives(names) + ", got " + std::string(KindName(*_value)));
  const std::string& text = _value->get_ref<const std::string&>();
  const auto it = std::find(names.begin(), names.end(), text);
  if (it == names.end())
    Fail("unknown " + std::string(noun) + " \"" + Printable(text) + "\" (" + Alternatives(names) + ")");
  return static_cast<std::size_t>(it - names.begin());
}

namespace {

Document ParseDesignerFile(std::string_view text, const std::string& name, ParseDetail detail) {
  if (detail == ParseDetail::Full) return Parse(text, name, DuplicateMembers::Refused);
  // DuplicateMemberError derives from ParseError, so its handler must stand first; otherwise the
  // general one would catch it and the member's name would be lost.
  try {
    return Parse(text, name, DuplicateMembers::Refused);
  } catch (const DuplicateMemberError&) {
    throw;  // names a member, never a value
  } catch (const ParseError& e) {
    // Byte 0 means the position is unknown, so the message then leaves it out. The parser's own
    // words are dropped because they may quote the text.
    const std::string where = e.Byte() > 0 ? " (parse error at byte " + std::to_string(e.Byte()) + ")" : "";
    throw ParseError(name + ": not valid JSON" + where, e.Byte());
  }
}

}  // namespace

// `_name` must stay declared before `_document`: members are initialized in declaration order, and
// the parse reads `_name` after `name` has been moved from.
DataFile::DataFile(std::string_view text, std::string name, ParseDetail detail)
    : _name(std::move(name)), _document(ParseDesignerFile(text, _name, detail)) {}

namespace Conversion {

template <>
bool To<bool>(const Document& value, const std::string& where) {
  if (!value.is_boolean()) Expected(where, "true or false", value);
  return value.get<bool>();
}

template <>
int To<int>(const Document& value, const std::string& where) {
  // The limits passed here are what make the narrowing cast lossless.
  return static_cast<int>(WholeNumber(value, where, std::numeric_limits<int>::min(), std::numeric_limits<int>::max()));
}

template <>
std::int64_t To<std::int64_t>(const Document& value, const std::string& where) {
  return WholeNumber(value, where, std::numeric_limits<std::int64_t>::min(), std::numeric_limits<std::int64_t>::max());
}

// Whole numbers are accepted too; beyond 2^53 they may be rounded to the nearest double.
template <>
double To<double>(const Document& value, const std::string& where) {
  if (!value.is_number()) Expected(where, "a number", value);
  const double d = value.get<double>();
  // The parser accepts 1e999 as infinity; no designer value means that.
  if (!std::isfinite(d)) Refuse(where, "value " + value.dump() + " is out of range");
  return d;
}

template <>
float To<float>(const Document& value, const std::string& where) {
  const double d = To<double>(value, where);
  // Checked before the cast, because converting a double outside float's range is undefined. 1e39
  // is a fine double but lies above float's maximum of about 3.4e38.
  if (std::fabs(d) > static_cast<double>(std::numeric_limits<float>::max()))
    Refuse(where, "value " + value.dump() + " is out of range");
  return static_cast<float>(d);
}

template <>
std::string To<std::string>(const Document& value, const std::string& where) {
  if (!value.is_string()) Expected(where, "text", value);
  return value.get<std::string>();
}

template <>
glm::vec3 To<glm::vec3>(const Document& value, const std::string& where) {
  return Vector<glm::vec3>(value, where);
}

template <>
glm::vec4 To<glm::vec4>(const Document& value, const std::string& where) {
  return Vector<glm::vec4>(value, where);
}

}  // namespace Conversion

}  // namespace Engine::Json
