#pragma once
// The framework's events. A class exposes an EventSource, so that others can subscribe but not
// raise, and raises the Event it owns:
//
//   Event<int> _onValueChanged;                       // the owner's
//   EventSource<int>& OnValueChanged() { return _onValueChanged; }
//   Engine::ScopedConnection c = counter.OnValueChanged().Subscribe([](int v) { ... });
//
// Handlers are called synchronously, in subscription order, inside Raise. They follow the engine's
// Signal rules: one whose connection ends during a raise is not called afterwards, one subscribed
// during a raise waits for the next, and a handler may end its own subscription while it runs.

#include <cstddef>
#include <functional>
#include <utility>

#include "engine/core/Connection.h"

namespace ORV::PrototypeTemplate {

/// The listening side of an event.
template <typename... Args>
class EventSource {
 public:
  using Handler = std::function<void(Args...)>;

  EventSource() = default;
  EventSource(const EventSource&) = delete;
  EventSource& operator=(const EventSource&) = delete;

  /// Adds `handler` after the existing ones, called by every raise until the returned connection
  /// ends (Disconnect is the unsubscribe). An empty handler is refused: its connection reads as
  /// disconnected. Hold a ScopedConnection when the handler's captures may die before the event.
  Engine::Connection Subscribe(Handler handler) { return _signal.Connect(std::move(handler)); }
  /// Live subscriptions.
  std::size_t SubscriberCount() const { return _signal.size(); }

 protected:
  ~EventSource() = default;
  void RaiseAll(Args... args) { _signal.Raise(args...); }

 private:
  Engine::Signal<Args...> _signal;
};

/// An event its owner raises: `Event<int> OnValueChanged; OnValueChanged.Raise(3);`.
template <typename... Args>
class Event : public EventSource<Args...> {
 public:
  /// Calls the subscribers synchronously, in subscription order.
  void Raise(Args... args) { this->RaiseAll(args...); }
};

}  // namespace ORV::PrototypeTemplate
