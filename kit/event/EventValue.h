#pragma once
// The value of one event field: text, signed 64-bit integer, boolean or null.

#include <cstdint>
#include <string>
#include <utility>
#include <variant>
#include <vector>

namespace ORV::Kit::EventKit {

/// One field value. Index order: null, text, integer, boolean.
using EventValue = std::variant<std::nullptr_t, std::string, std::int64_t, bool>;

/// An event's fields in insertion order; names are unique.
using EventFields = std::vector<std::pair<std::string, EventValue>>;

}  // namespace ORV::Kit::EventKit
