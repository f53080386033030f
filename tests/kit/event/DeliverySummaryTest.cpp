// The end-of-run line about the events: what happened to them and what waits now.

#include <gtest/gtest.h>

#include <cstdint>
#include <string>

#include "kit/event/DeliverySummary.h"

namespace {

using ORV::Kit::EventKit::DeliverySummary;
using ORV::Kit::EventKit::EventSenderCounters;

struct AnalyticsCase {
  const char* name;
  EventSenderCounters counters;
  std::size_t waiting;
  const char* expected;
};

class DeliverySummaryTest : public ::testing::TestWithParam<AnalyticsCase> {};

// The line says what happened and how many events wait in the offline store now, never the
// counters' history ("2 returned to the store" of one event read as a contradiction).
TEST_P(DeliverySummaryTest, SaysWhereTheEventsAre) {
  const AnalyticsCase& c = GetParam();
  EXPECT_EQ(DeliverySummary(c.counters, "http://127.0.0.1:8765/ev", c.waiting), c.expected);
}

EventSenderCounters Counters(std::int64_t delivered, std::int64_t unanswered, std::int64_t refused = 0) {
  EventSenderCounters c;
  c.delivered = delivered;
  c.batchesUnanswered = unanswered;
  c.droppedRefused = refused;
  return c;
}

INSTANTIATE_TEST_SUITE_P(
    Runs, DeliverySummaryTest,
    ::testing::Values(
        AnalyticsCase{
            "NoCollector", Counters(0, 2), 1,
            "analytics: no collector at http://127.0.0.1:8765/ev \u2014 1 event kept offline for the next run"},
        AnalyticsCase{"Delivered", Counters(3, 0), 0, "analytics: 3 events delivered to http://127.0.0.1:8765/ev"},
        AnalyticsCase{
            "DeliveredThenLost", Counters(1, 1), 2,
            "analytics: 1 event delivered to http://127.0.0.1:8765/ev, 2 events waiting in the offline store"},
        AnalyticsCase{"NotSentYet", Counters(0, 0), 1,
                      "analytics: 1 event waiting in the offline store for the next run"},
        AnalyticsCase{"Refused", Counters(0, 0, 2), 0, "analytics: nothing sent; 2 events refused by the collector"}),
    [](const ::testing::TestParamInfo<AnalyticsCase>& info) { return std::string(info.param.name); });

}  // namespace
