#include "kit/event/Event.h"

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include <algorithm>
#include <charconv>
#include <cstdint>
#include <cstring>
#include <limits>
#include <stdexcept>

#include "engine/json/Reader.h"
#include "engine/json/Utf8.h"
#include "kit/base/utils/Precondition.h"

namespace ORV::Kit::EventKit {
namespace {

using BaseKit::Utils::Precondition;

constexpr const char* kShouldNotBeNull = "Should not be null";

EventValue ReadValue(const Engine::Json::Document& value, const std::string& where) {
  switch (value.type()) {
    case nlohmann::json::value_t::null:
      return nullptr;
    case nlohmann::json::value_t::string:
      return value.get<std::string>();
    case nlohmann::json::value_t::boolean:
      return value.get<bool>();
    case nlohmann::json::value_t::number_integer:
      return value.get<std::int64_t>();
    case nlohmann::json::value_t::number_unsigned: {
      const auto u = value.get<std::uint64_t>();
      if (u > static_cast<std::uint64_t>(std::numeric_limits<std::int64_t>::max()))
        throw std::runtime_error(where + ": integer out of the 64-bit range");
      return static_cast<std::int64_t>(u);
    }
    default:
      throw std::runtime_error(where + ": expected text, an integer, true, false or null, got " +
                               std::string(Engine::Json::KindName(value)));
  }
}

}  // namespace

Event::Builder::Builder(const std::optional<std::string>& eventType,
                        const std::optional<std::string>& eventValue) {
  Precondition::CheckNotNull(eventType, kShouldNotBeNull);
  Precondition::CheckNotNull(eventValue, kShouldNotBeNull);
  _fields.emplace_back("event_type", *eventType);
  _fields.emplace_back("value", *eventValue);
}

Event::Builder& Event::Builder::Put(const std::optional<std::string>& fieldName, EventValue fieldValue) {
  Precondition::CheckNotNull(fieldName, kShouldNotBeNull);
  if (Has(*fieldName)) throw std::invalid_argument("Key already put: " + *fieldName);
  _fields.emplace_back(*fieldName, std::move(fieldValue));
  return *this;
}

Event::Builder& Event::Builder::Put(const std::optional<std::string>& fieldName, const char* fieldValue) {
  // A null C string is a null value, as in the other overloads; never a boolean.
  return fieldValue ? Put(fieldName, EventValue(std::string(fieldValue))) : Put(fieldName, EventValue(nullptr));
}

Event Event::Builder::Build() const { return Event(_fields); }

bool Event::Builder::Has(std::string_view fieldName) const {
  for (const auto& [name, value] : _fields)
    if (name == fieldName) return true;
  return false;
}

const EventValue* Event::Find(std::string_view fieldName) const {
  for (const auto& [name, value] : _fields)
    if (name == fieldName) return &value;
  return nullptr;
}

std::string Event::Text(std::string_view fieldName) const {
  const EventValue* value = Find(fieldName);
  if (!value) return {};
  const auto* text = std::get_if<std::string>(value);
  return text ? *text : std::string();
}

namespace {

// Copies up to 32 bytes without a library call (two overlapping stores cover any length).
inline void CopySmall(char* to, const char* from, std::size_t n) {
#if defined(__SSE2__)
  if (n >= 16) {
    __m128i a = _mm_loadu_si128(reinterpret_cast<const __m128i*>(from));
    __m128i b = _mm_loadu_si128(reinterpret_cast<const __m128i*>(from + n - 16));
    _mm_storeu_si128(reinterpret_cast<__m128i*>(to), a);
    _mm_storeu_si128(reinterpret_cast<__m128i*>(to + n - 16), b);
    return;
  }
#else
  if (n >= 16) {
    std::memcpy(to, from, n);
    return;
  }
#endif
  if (n >= 8) {
    std::uint64_t a, b;
    std::memcpy(&a, from, 8);
    std::memcpy(&b, from + n - 8, 8);
    std::memcpy(to, &a, 8);
    std::memcpy(to + n - 8, &b, 8);
  } else {
    for (std::size_t i = 0; i < n; ++i) to[i] = from[i];
  }
}

// Equal bytes, with short texts compared without a library call.
inline bool SameBytes(const std::string& a, const std::string& b) {
  const std::size_t n = a.size();
  if (n != b.size()) return false;
  if (n > 16 || n < 8) return std::memcmp(a.data(), b.data(), n) == 0;
  std::uint64_t a0, a1, b0, b1;
  std::memcpy(&a0, a.data(), 8);
  std::memcpy(&b0, b.data(), 8);
  std::memcpy(&a1, a.data() + n - 8, 8);
  std::memcpy(&b1, b.data() + n - 8, 8);
  return ((a0 ^ b0) | (a1 ^ b1)) == 0;
}

// The batch body, written through a raw cursor. Events of one batch mostly repeat their field
// names and many of their values (installation id, vendor id, OS version...), so the encoded form
// of each field's name and text value is remembered by position and copied when the next event
// has the same bytes there: escaping is the expensive part.
class BatchEncoder {
 public:
  explicit BatchEncoder(std::size_t expected) { Grow(expected); }

  void Char(char c) {
    Room(1);
    *_cursor++ = c;
  }

  void Literal(std::string_view text) {
    Room(text.size() + 32);
    if (text.size() <= 32) CopySmall(_cursor, text.data(), text.size());
    else std::memcpy(_cursor, text.data(), text.size());
    _cursor += text.size();
  }

  // `"name":` for field `index`.
  void Name(std::size_t index, const std::string& name) {
    if (index >= _names.size()) _names.resize(index + 1);
    QuotedOnce(_names[index], name, true);
  }

  void Value(std::size_t index, const EventValue& value) {
    if (const auto* text = std::get_if<std::string>(&value)) {
      if (index >= _texts.size()) _texts.resize(index + 1);
      QuotedOnce(_texts[index], *text, false);
    } else if (const auto* number = std::get_if<std::int64_t>(&value)) {
      Room(24);
      _cursor = std::to_chars(_cursor, _cursor + 24, *number).ptr;
    } else if (const auto* flag = std::get_if<bool>(&value)) {
      Literal(*flag ? std::string_view("true") : std::string_view("false"));
    } else {
      Literal("null");
    }
  }

  std::string Take() {
    _text.resize(Offset());
    return std::move(_text);
  }

 private:
  struct Cached {
    std::string source;
    std::string encoded;  // empty until set: no JSON text is empty
  };

  // Copies the remembered encoding when `text` is what this position held last time; otherwise
  // escapes it straight into the output and remembers it (the strings keep their capacity, so a
  // changing value costs two copies, not allocations).
  void QuotedOnce(Cached& cached, const std::string& text, bool colon) {
    if (!cached.encoded.empty() && SameBytes(cached.source, text)) {
      Literal(cached.encoded);
      return;
    }
    const std::size_t begin = Offset();
    Char('"');
    std::size_t start = 0;
    while (start < text.size()) {
      const std::size_t end = Engine::Json::EscapeChunkEnd(text, start);
      Room(Engine::Json::EscapedSizeBound(end - start) + 2);
      _cursor = Engine::Json::WriteEscaped(_cursor, std::string_view(text).substr(start, end - start));
      start = end;
    }
    Char('"');
    if (colon) Char(':');
    cached.source.assign(text);
    cached.encoded.assign(_text.data() + begin, Offset() - begin);
  }

  std::size_t Offset() const { return static_cast<std::size_t>(_cursor - _text.data()); }
  void Room(std::size_t n) {
    if (static_cast<std::size_t>(_end - _cursor) < n) Grow(n);
  }
  void Grow(std::size_t n) {
    const std::size_t used = _text.empty() ? 0 : Offset();
    _text.resize(std::max(_text.size() * 2, used + n + 256));
    _cursor = _text.data() + used;
    _end = _text.data() + _text.size();
  }

  std::string _text;
  char* _cursor = nullptr;
  char* _end = nullptr;
  std::vector<Cached> _names, _texts;
};

}  // namespace

std::string Event::ToJson(const std::vector<Event>& events) {
  std::size_t expected = 16;
  for (const Event& event : events)
    for (const auto& [name, value] : event._fields) {
      const auto* text = std::get_if<std::string>(&value);
      expected += name.size() + (text ? text->size() : 0) + 8;
    }
  BatchEncoder out(expected + expected / 8);
  out.Literal("{\"events\":[");
  for (std::size_t e = 0; e < events.size(); ++e) {
    if (e > 0) out.Char(',');
    out.Char('{');
    const EventFields& fields = events[e]._fields;
    for (std::size_t f = 0; f < fields.size(); ++f) {
      if (f > 0) out.Char(',');
      out.Name(f, fields[f].first);
      out.Value(f, fields[f].second);
    }
    out.Char('}');
  }
  out.Literal("]}");
  return out.Take();
}

std::vector<Event> Event::FromJson(std::string_view json, std::string_view context) {
  const Engine::Json::Document document = Engine::Json::Parse(json, context);
  const std::string where(context);
  if (!document.is_object() || document.size() != 1 || !document.contains("events"))
    throw std::runtime_error(where + ": expected an object with the single member \"events\"");
  const Engine::Json::Document& list = document["events"];
  if (!list.is_array()) throw std::runtime_error(where + ": \"events\" is not a list");
  std::vector<Event> events;
  events.reserve(list.size());
  for (std::size_t i = 0; i < list.size(); ++i) {
    const std::string at = where + ": event " + std::to_string(i);
    const Engine::Json::Document& item = list[i];
    if (!item.is_object()) throw std::runtime_error(at + " is not an object");
    EventFields fields;
    for (auto it = item.begin(); it != item.end(); ++it)
      fields.emplace_back(it.key(), ReadValue(it.value(), at + " field \"" + it.key() + "\""));
    if (fields.size() < 2 || fields[0].first != "event_type" || fields[1].first != "value" ||
        !std::holds_alternative<std::string>(fields[0].second) ||
        !std::holds_alternative<std::string>(fields[1].second))
      throw std::runtime_error(at + " does not start with the texts \"event_type\" and \"value\"");
    events.push_back(Event(std::move(fields)));
  }
  return events;
}

}  // namespace ORV::Kit::EventKit
