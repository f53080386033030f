#pragma once
// One line a person can read at the end of a run: where the events went, from a sender's counters.

#include <cstddef>
#include <string>

#include "kit/event/EventSenderCounters.h"

namespace ORV::Kit::EventKit {

/// The line from the counters, the address the sender posts to and the number of events in the
/// offline store now: "analytics: no collector at URL — 1 event kept offline for the next run"
/// when no post got an answer, "analytics: 3 events delivered to URL" when they left. It says
/// what happened and what waits now, never the counters' history (a batch returned to the store
/// twice is still one event waiting).
std::string DeliverySummary(const EventSenderCounters& counters, const std::string& url, std::size_t waiting);

}  // namespace ORV::Kit::EventKit
