#pragma once
// An analytics event: a flat, ordered set of named fields, immutable once built, and the JSON body
// of a batch of them. Apart from its fields an event may carry an id, given by the sender and kept
// in the offline store; it is never part of the body (the backend reads only the fields).
//
//   Event event = Event::Builder("start_level", R"({"level":3})").Put("online", true).Build();
//   Event::ToJson({event});  // {"events":[{"event_type":"start_level","value":"{\"level\":3}",...}]}

#include <concepts>
#include <cstdint>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

#include "engine/json/Document.h"
#include "kit/event/EventValue.h"

namespace ORV::Kit::EventKit {

class Event {
 public:
  /// A mutable field map under construction; `event_type` and `value` come first.
  class Builder {
   public:
    /// Puts `event_type` then `value`. A null type or value raises "Should not be null"; an empty
    /// value is fine.
    Builder(const std::optional<std::string>& eventType, const std::optional<std::string>& eventValue);

    /// Adds a field after the others and returns this builder. A null name raises "Should not be
    /// null"; a name already present raises "Key already put: <name>". The value may be null.
    Builder& Put(const std::optional<std::string>& fieldName, EventValue fieldValue);
    Builder& Put(const std::optional<std::string>& fieldName, const char* fieldValue);
    /// Any integer type but bool and characters, stored as a 64-bit integer (an unsigned value
    /// above the 64-bit signed range raises std::out_of_range).
    template <std::integral T>
    requires(!std::same_as<T, bool> && !std::same_as<T, char>) Builder& Put(const std::optional<std::string>& fieldName,
                                                                            T fieldValue) {
      if constexpr (std::is_unsigned_v<T> && sizeof(T) >= sizeof(std::int64_t)) {
        if (fieldValue > static_cast<T>(INT64_MAX)) throw std::out_of_range("Event field above the 64-bit range");
      }
      return Put(fieldName, EventValue(static_cast<std::int64_t>(fieldValue)));
    }

    /// A new event holding a copy of the fields; the builder stays usable.
    Event Build() const;

    const EventFields& fields() const { return _fields; }
    /// True when a field of that name has been put.
    bool Has(std::string_view fieldName) const;

   private:
    EventFields _fields;
  };

  /// The fields in order.
  const EventFields& fields() const { return _fields; }
  /// The field of that name, or nullptr.
  const EventValue* Find(std::string_view fieldName) const;
  /// The text field of that name ("" when absent or not text); for logs and tests.
  std::string Text(std::string_view fieldName) const;
  /// The event's id ("" when it has none): what tells two events of the same content apart.
  const std::string& id() const { return _id; }
  /// This event with the id `id`.
  Event WithId(std::string id) const;

  /// The batch as the request body: {"events":[{...},...]}, compact, fields in order, texts
  /// escaped only where JSON requires, integers as digits, booleans and null as words.
  static std::string ToJson(const std::vector<Event>& events);
  /// Reads a body written by ToJson back into events with the same field order and value types.
  /// Raises std::runtime_error naming what is wrong when the text is not such a body.
  static std::vector<Event> FromJson(std::string_view json, std::string_view context);
  /// The same from a parsed body.
  static std::vector<Event> FromDocument(const Engine::Json::Document& document, std::string_view context);

  friend bool operator==(const Event&, const Event&) = default;

 private:
  explicit Event(EventFields fields) : _fields(std::move(fields)) {}
  EventFields _fields;
  std::string _id;
};

}  // namespace ORV::Kit::EventKit
