#include "engine/json/Value.h"

#include <algorithm>
#include <sstream>

namespace Engine::Json {
namespace {

std::string Number(double value) {
  std::ostringstream out;
  out << value;
  return out.str();
}

// "a, b or c"
std::string Alternatives(std::initializer_list<std::string_view> names) {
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

bool Range::Contains(double value) const {
  if (_low && (_low->open ? !(value > _low->value) : !(value >= _low->value))) return false;
  if (_high && (_high->open ? !(value < _high->value) : !(value <= _high->value))) return false;
  return true;
}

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

void Value::FailAt(std::string_view key, std::string_view what) const {
  Child(*_value, JoinKey(_path, key)).Fail(what);
}

void Value::RequireObject() const {
  if (!_value->is_object()) Fail("expected an object, got " + std::string(KindName(*_value)));
}

void Value::CheckRange(double value, const Range& range) const {
  if (!range.Contains(value)) Fail("must be " + range.Describe() + " (got " + _value->dump() + ")");
}

const Value& Value::Only(std::initializer_list<std::string_view> known) const {
  RequireObject();
  for (auto it = _value->begin(); it != _value->end(); ++it) {
    if (std::find(known.begin(), known.end(), std::string_view(it.key())) != known.end()) continue;
    std::string list;
    for (std::string_view name : known) list += (list.empty() ? "" : ", ") + std::string(name);
    FailAt(Printable(it.key()), "unknown field (known: " + list + ")");
  }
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

std::optional<Value> Value::Optional(std::string_view key) const {
  RequireObject();
  const auto it = _value->find(key);
  if (it == _value->end()) return std::nullopt;
  return Child(*it, JoinKey(_path, key));
}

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

std::size_t Value::OneOf(std::initializer_list<std::string_view> names, std::string_view noun) const {
  if (!_value->is_string()) Fail("expected one of " + Alternatives(names) + ", got " + std::string(KindName(*_value)));
  const std::string& text = _value->get_ref<const std::string&>();
  const auto it = std::find(names.begin(), names.end(), text);
  if (it == names.end())
    Fail("unknown " + std::string(noun) + " \"" + Printable(text) + "\" (" + Alternatives(names) + ")");
  return static_cast<std::size_t>(it - names.begin());
}

DataFile::DataFile(std::string_view text, std::string name)
    : _name(std::move(name)), _document(Parse(text, _name, DuplicateMembers::Refused)) {}

}  // namespace Engine::Json
