#include "kit/event/Event.h"

#include <cstdint>
#include <limits>
#include <stdexcept>

#include "engine/json/Reader.h"
#include "kit/base/utils/Precondition.h"
#include "kit/event/EventBody.h"

namespace ORV::Kit::EventKit {
namespace {

using BaseKit::Utils::Precondition;

constexpr const char* kShouldNotBeNull = "Should not be null";

// Maps a JSON scalar to the matching EventValue alternative. Fractions such as 1.5, lists and
// nested objects raise, with `where` leading the message.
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
    // The parser gives non-negative integers this type, so a plain 5 comes through here and is
    // stored signed. 9223372036854775807 still fits; one more raises instead of wrapping to a
    // negative number.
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

Event::Builder::Builder(const std::optional<std::string>& eventType, const std::optional<std::string>& eventValue) {
  Precondition::CheckNotNull(eventType, kShouldNotBeNull);
  Precondition::CheckNotNull(eventValue, kShouldNotBeNull);
  _fields.emplace_back("event_type", *eventType);
  _fields.emplace_back("value", *eventValue);
}

Event::Builder& Event::Builder::Put(const std::optional<std::string>& fieldName, EventValue fieldValue) {
  Precondition::CheckNotNull(fieldName, kShouldNotBeNull);
  // Tested before anything is added, so a refused name leaves the earlier fields untouched.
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

// The pointer refers into this event's own fields. A field stored as null still gives a non-null
// pointer, to a value holding nullptr; only an absent name gives nullptr.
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

std::string Event::ToJson(const std::vector<Event>& events) { return WriteEventBody(events); }

Event Event::WithId(std::string id) const {
  Event event = *this;
  event._id = std::move(id);
  return event;
}

std::vector<Event> Event::FromJson(std::string_view json, std::string_view context) {
  return FromDocument(Engine::Json::Parse(json, context), context);
}

std::vector<Event> Event::FromDocument(const Engine::Json::Document& document, std::string_view context) {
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
