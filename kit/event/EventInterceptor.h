#pragma once

#include "kit/event/Event.h"

namespace ORV::Kit::EventKit {

/// Adds fields of its own to every event the sender builds, after the common fields. It may only
/// add (Put); an error it raises drops the event and reaches the caller of SendEvent.
class EventInterceptor {
 public:
  virtual ~EventInterceptor() = default;
  virtual void Intercept(Event::Builder& builder) = 0;
};

}  // namespace ORV::Kit::EventKit
