#pragma once
// The request body of a batch of events, written straight from the events' fields.

#include <string>
#include <vector>

namespace ORV::Kit::EventKit {

class Event;

/// {"events":[{...},...]}: compact, fields in order, texts escaped only where JSON requires (each
/// ill-formed UTF-8 part becomes U+FFFD), integers as digits, booleans and null as words.
std::string WriteEventBody(const std::vector<Event>& events);

}  // namespace ORV::Kit::EventKit
