#pragma once
// Subscriber lists: handlers are called synchronously, in subscription order, inside Raise.

#include <cstdint>
#include <functional>
#include <memory>
#include <utility>
#include <vector>

namespace ORV::PrototypeTemplate {

/// Names one subscription so it can be removed; 0 names none.
struct Subscription {
  std::uint64_t id = 0;
  explicit operator bool() const { return id != 0; }
  friend bool operator==(Subscription a, Subscription b) { return a.id == b.id; }
};

template <typename... Args>
class ScopedSubscription;

/// The listening side of an event: what a class exposes so that others can subscribe but not raise.
template <typename... Args>
class EventSource {
 public:
  using Handler = std::function<void(Args...)>;

  EventSource() : _state(std::make_shared<State>()) {}
  EventSource(const EventSource&) = delete;
  EventSource& operator=(const EventSource&) = delete;

  /// Adds `handler` after the existing ones; an empty handler is refused (returns a null token).
  Subscription Subscribe(Handler handler) {
    if (!handler) return {};
    auto entry = std::make_shared<Entry>(Entry{++_state->lastId, std::move(handler), true});
    _state->entries.push_back(entry);
    return Subscription{entry->id};
  }
  /// Removes a subscription; false when it was not (or no longer) subscribed. Safe during Raise:
  /// a handler removed while the event is being raised is not called afterwards.
  bool Unsubscribe(Subscription subscription) { return Remove(*_state, subscription.id); }
  /// Subscribes for the lifetime of the returned object.
  [[nodiscard]] ScopedSubscription<Args...> SubscribeScoped(Handler handler);
  std::size_t SubscriberCount() const { return _state->entries.size(); }

 protected:
  /// Calls every handler subscribed when the raise starts, in subscription order. Handlers added
  /// during the raise wait for the next one.
  void RaiseAll(Args... args) {
    const auto snapshot = _state->entries;
    for (const auto& entry : snapshot) {
      if (entry->active) entry->handler(args...);
    }
  }

 private:
  friend class ScopedSubscription<Args...>;
  struct Entry {
    std::uint64_t id;
    Handler handler;
    bool active;
  };
  struct State {
    std::vector<std::shared_ptr<Entry>> entries;
    std::uint64_t lastId = 0;
  };
  static bool Remove(State& state, std::uint64_t id) {
    for (auto it = state.entries.begin(); it != state.entries.end(); ++it) {
      if ((*it)->id == id) {
        (*it)->active = false;
        state.entries.erase(it);
        return true;
      }
    }
    return false;
  }
  std::shared_ptr<State> _state;
};

/// An event its owner raises: `Event<int> OnValueChanged; OnValueChanged.Raise(3);`.
template <typename... Args>
class Event : public EventSource<Args...> {
 public:
  /// Calls the subscribers synchronously, in subscription order.
  void Raise(Args... args) { this->RaiseAll(args...); }
};

/// Unsubscribes when destroyed; harmless when the event has gone first.
template <typename... Args>
class ScopedSubscription {
 public:
  ScopedSubscription() = default;
  ScopedSubscription(ScopedSubscription&& other) noexcept
      : _state(std::move(other._state)), _id(std::exchange(other._id, 0)) {}
  ScopedSubscription& operator=(ScopedSubscription&& other) noexcept {
    if (this != &other) {
      Reset();
      _state = std::move(other._state);
      _id = std::exchange(other._id, 0);
    }
    return *this;
  }
  ~ScopedSubscription() { Reset(); }

  /// Ends the subscription now.
  void Reset() {
    if (auto state = _state.lock()) EventSource<Args...>::Remove(*state, _id);
    _state.reset();
    _id = 0;
  }

 private:
  friend class EventSource<Args...>;
  using State = typename EventSource<Args...>::State;
  ScopedSubscription(std::weak_ptr<State> state, std::uint64_t id) : _state(std::move(state)), _id(id) {}
  std::weak_ptr<State> _state;
  std::uint64_t _id = 0;
};

template <typename... Args>
ScopedSubscription<Args...> EventSource<Args...>::SubscribeScoped(Handler handler) {
  const Subscription s = Subscribe(std::move(handler));
  return ScopedSubscription<Args...>(s ? _state : std::weak_ptr<State>(), s.id);
}

}  // namespace ORV::PrototypeTemplate
