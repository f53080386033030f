#pragma once

#include <cstdint>

namespace ORV::Kit::EventKit {

/// What became of the events a sender accepted. Once sending has settled:
/// accepted = delivered + dropped() + still pending + in flight + stored.
struct EventSenderCounters {
  std::int64_t accepted = 0;                 // events built by SendEvent (null type or value excluded)
  std::int64_t delivered = 0;                // in a batch the backend answered with 2xx
  std::int64_t storedOffline = 0;            // written to the offline store because the device was offline
  std::int64_t returnedToStore = 0;          // of batches that did not get through, or unsent at quit
  std::int64_t droppedStoreFull = 0;         // pushed out of the 300-event store by newer ones
  std::int64_t droppedRefused = 0;           // in a batch the backend refused (4xx other than 408, 429)
  std::int64_t droppedInterceptorError = 0;  // an interceptor raised an error while building it
  std::int64_t droppedTooLarge = 0;          // over EventSender::MaximumEventBytes (accepted or loaded)
  std::int64_t batchesUnanswered = 0;        // posts that got no HTTP answer at all (nothing listening, time-out)

  std::int64_t dropped() const { return droppedStoreFull + droppedRefused + droppedInterceptorError + droppedTooLarge; }
};

}  // namespace ORV::Kit::EventKit
