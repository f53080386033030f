#include "kit/event/DeliverySummary.h"

namespace ORV::Kit::EventKit {

namespace {

std::string Count(long long n, const char* one, const char* many) {
  return std::to_string(n) + " " + (n == 1 ? one : many);
}

}  // namespace

std::string DeliverySummary(const EventSenderCounters& c, const std::string& url, std::size_t waiting) {
  const std::string kept = Count(static_cast<long long>(waiting), "event", "events");
  std::string line = "analytics: ";
  if (c.delivered == 0 && c.batchesUnanswered > 0) {
    line += "no collector at " + url + " \u2014 " + kept + " kept offline for the next run";
  } else if (c.delivered > 0) {
    line += Count(c.delivered, "event", "events") + " delivered to " + url;
    if (waiting > 0) line += ", " + kept + " waiting in the offline store";
  } else if (waiting > 0) {
    line += kept + " waiting in the offline store for the next run";
  } else {
    line += "nothing sent";
  }
  if (c.droppedRefused > 0) line += "; " + Count(c.droppedRefused, "event", "events") + " refused by the collector";
  return line;
}

}  // namespace ORV::Kit::EventKit
