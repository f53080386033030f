#include "kit/event/Event.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <limits>
#include <stdexcept>

#include "engine/json/Reader.h"
#include "engine/json/EscapeInline.h"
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

// The batch body, written through a raw cursor. Its writing calls are forced inline so that they
// are compiled for each processor the body writer below is compiled for.
class BodyWriter {
 public:
  explicit BodyWriter(std::size_t expected) { Grow(expected); }

  void Char(char c) {
    Room(1);
    *_cursor++ = c;
  }

  void Literal(std::string_view text) {
    Room(text.size());
    std::memcpy(_cursor, text.data(), text.size());
    _cursor += text.size();
  }

  // `separator`, then `name` as a string literal and a colon.
  [[gnu::always_inline]] void Name(char separator, std::string_view name) {
#if defined(__SSE2__)
    // Names are short and plain: one block and one look at the room.
    if (name.size() <= 16) {
      const __m128i block = Engine::Json::Detail::Load16(name.data(), name.size());
      const unsigned inside = (1u << name.size()) - 1;
      if (((Engine::Json::Detail::EscapeMask(block) | static_cast<unsigned>(_mm_movemask_epi8(block))) & inside) == 0) {
        Room(16 + 4);
        char* to = _cursor;
        to[0] = separator;
        to[1] = '"';
        _mm_storeu_si128(reinterpret_cast<__m128i*>(to + 2), block);
        to += 2 + name.size();
        to[0] = '"';
        to[1] = ':';
        _cursor = to + 2;
        return;
      }
    }
#endif
    Char(separator);
    Quoted(name, ':');
  }

  // `text` as a string literal, followed by `after` unless it is '\0'.
  [[gnu::always_inline]] void Quoted(std::string_view text, char after) {
#if defined(__SSE2__)
    // Names and most short values: one block, nothing to escape, nothing to check.
    if (text.size() <= 16) {
      const __m128i block = Engine::Json::Detail::Load16(text.data(), text.size());
      const unsigned inside = (1u << text.size()) - 1;
      const unsigned special =
          (Engine::Json::Detail::EscapeMask(block) | static_cast<unsigned>(_mm_movemask_epi8(block))) & inside;
      if (special == 0) {
        Room(16 + 3);
        char* to = _cursor;
        *to = '"';
        _mm_storeu_si128(reinterpret_cast<__m128i*>(to + 1), block);
        to += 1 + text.size();
        *to++ = '"';
        *to = after;
        _cursor = to + (after != '\0');
        return;
      }
    }
#endif
    if (text.size() > Engine::Json::kEscapeChunk) {
      Long(text);
    } else {
      Room(Engine::Json::EscapedSizeBound(text.size()) + 3);
      char* to = _cursor;
      *to++ = '"';
      to = Engine::Json::Detail::WriteEscapedInline(to, text);
      *to++ = '"';
      if (after) *to++ = after;
      _cursor = to;
      return;
    }
    if (after) Char(after);
  }

  [[gnu::always_inline]] void Value(const EventValue& value) {
    switch (value.index()) {
      case 1:
        Quoted(*std::get_if<std::string>(&value), '\0');
        break;
      case 2:
        Integer(*std::get_if<std::int64_t>(&value));
        break;
      case 3:
        Literal(*std::get_if<bool>(&value) ? std::string_view("true") : std::string_view("false"));
        break;
      default:
        Literal("null");
        break;
    }
  }

  // Decimal digits, two at a time from the right into a scratch, then copied as two blocks.
  [[gnu::always_inline]] void Integer(std::int64_t value) {
    static constexpr char kPairs[] =
        "00010203040506070809101112131415161718192021222324252627282930313233343536373839"
        "40414243444546474849505152535455565758596061626364656667686970717273747576777879"
        "8081828384858687888990919293949596979899";
    Room(32);
    char* to = _cursor;
    std::uint64_t rest = static_cast<std::uint64_t>(value);
    if (value < 0) {
      *to++ = '-';
      rest = 0 - rest;
    }
    // The digits end at byte 40; the copies below read up to 24 bytes from the first one, which
    // is at byte 20 or later.
    char digits[64];
    char* const end = digits + 40;
    char* first = end;
    while (rest >= 100) {
      first -= 2;
      std::memcpy(first, kPairs + 2 * (rest % 100), 2);
      rest /= 100;
    }
    if (rest >= 10) {
      first -= 2;
      std::memcpy(first, kPairs + 2 * rest, 2);
    } else {
      *--first = static_cast<char>('0' + rest);
    }
    // At most 19 digits: fixed copies of 16 and 8 bytes cover them; what they carry past the
    // digits lies beyond the cursor and is overwritten or cut off later.
    std::memcpy(to, first, 16);
    std::memcpy(to + 16, first + 16, 8);
    _cursor = to + (end - first);
  }

  void Unwrite(std::size_t n) { _cursor -= n; }

  std::string Take() {
    _text.resize(Offset());
    return std::move(_text);
  }

 private:
  // A text longer than one escape piece goes out piece by piece, so the room asked stays small.
  void Long(std::string_view text) {
    Char('"');
    std::size_t start = 0;
    while (start < text.size()) {
      const std::size_t end = Engine::Json::EscapeChunkEnd(text, start);
      Room(Engine::Json::EscapedSizeBound(end - start));
      _cursor = Engine::Json::WriteEscaped(_cursor, text.substr(start, end - start));
      start = end;
    }
    Char('"');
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
};

}  // namespace

namespace {

// Built once per kind of processor (see ORV_JSON_CLONES): the escapes are spread out by byte
// shuffles where there are any.
ORV_JSON_CLONES std::string WriteBody(const std::vector<Event>& events) {
  // The size from the first events' unescaped texts, with room for their escapes: a batch's events
  // are alike, and the writer grows when they are not.
  std::size_t sampled = 0;
  const std::size_t sample = std::min<std::size_t>(events.size(), 8);
  for (std::size_t e = 0; e < sample; ++e)
    for (const auto& [name, value] : events[e].fields()) {
      const auto* text = std::get_if<std::string>(&value);
      sampled += name.size() + (text ? text->size() : 0) + 8;
    }
  const std::size_t expected = sample ? sampled / sample * events.size() : 0;
  BodyWriter out(1024 + expected + expected / 4);
  out.Literal("{\"events\":[");
  char separator = '{';
  for (const Event& event : events) {
    for (const auto& [name, value] : event.fields()) {
      out.Name(separator, name);
      separator = ',';
      out.Value(value);
    }
    if (event.fields().empty()) out.Char(separator);
    out.Literal("},");
    separator = '{';
  }
  if (!events.empty()) out.Unwrite(1);  // the last event's comma
  out.Literal("]}");
  return out.Take();
}

}  // namespace

std::string Event::ToJson(const std::vector<Event>& events) { return WriteBody(events); }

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
