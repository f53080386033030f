#pragma once
// Subscriptions. A Signal<Args...> is a list of callbacks raised in subscription order; Connect
// returns a Connection, the one handle every subscribe call of the engine, kit and framework hands
// back. A ScopedConnection disconnects when it is destroyed, so a listener that holds one can never
// be called after it is gone.
//
// Rules that hold during a raise:
// - a callback disconnected during the raise is not called afterwards (not even in this raise);
// - a callback connected during the raise is first called by the next raise;
// - a callback may disconnect itself, or drop its own ScopedConnection, while it runs.

#include <cstddef>
#include <functional>
#include <memory>
#include <utility>
#include <vector>

namespace Engine {

namespace detail {
/// One subscription's state, shared by its list (which calls it) and its handle (which ends it).
struct ConnectionSlot {
  bool connected = true;
};
}  // namespace detail

/// Handle to one subscription. Move-only; destroying it leaves the subscription connected (hold a
/// ScopedConnection to tie the subscription to an owner's lifetime).
class [[nodiscard]] Connection {
 public:
  Connection() = default;
  explicit Connection(std::weak_ptr<detail::ConnectionSlot> slot) : _slot(std::move(slot)) {}
  Connection(const Connection&) = delete;
  Connection& operator=(const Connection&) = delete;
  Connection(Connection&& other) noexcept : _slot(std::exchange(other._slot, {})) {}
  Connection& operator=(Connection&& other) noexcept {
    _slot = std::exchange(other._slot, {});
    return *this;
  }

  /// Ends the subscription; its callback is never called again. Safe to call twice, after the list
  /// is gone, or from inside the callback.
  void Disconnect() {
    if (auto slot = _slot.lock()) slot->connected = false;
    _slot.reset();
  }
  /// True while the subscription is live and its list still exists.
  bool Connected() const {
    auto slot = _slot.lock();
    return slot && slot->connected;
  }
  /// Forgets the subscription without ending it (it lives as long as its list).
  void Release() { _slot.reset(); }

 private:
  std::weak_ptr<detail::ConnectionSlot> _slot;
};

/// A Connection that disconnects when destroyed or reassigned. Move-only.
class ScopedConnection {
 public:
  ScopedConnection() = default;
  ScopedConnection(Connection&& connection) : _connection(std::move(connection)) {}  // NOLINT: implicit by design
  ScopedConnection(const ScopedConnection&) = delete;
  ScopedConnection& operator=(const ScopedConnection&) = delete;
  ScopedConnection(ScopedConnection&&) noexcept = default;
  ScopedConnection& operator=(ScopedConnection&& other) noexcept {
    if (this != &other) {
      _connection.Disconnect();
      _connection = std::move(other._connection);
    }
    return *this;
  }
  ScopedConnection& operator=(Connection&& connection) {
    _connection.Disconnect();
    _connection = std::move(connection);
    return *this;
  }
  ~ScopedConnection() { _connection.Disconnect(); }

  void Disconnect() { _connection.Disconnect(); }
  bool Connected() const { return _connection.Connected(); }
  /// Hands the subscription back without ending it.
  Connection Release() { return std::move(_connection); }

 private:
  Connection _connection;
};

/// A list of callbacks raised in subscription order. A callback may destroy the list's owner (and
/// so the list) while it runs: the callbacks after it are then not called.
template <typename... Args>
class Signal {
 public:
  using Callback = std::function<void(Args...)>;

  Signal() = default;
  Signal(const Signal&) = delete;
  Signal& operator=(const Signal&) = delete;
  /// The subscriptions move with the list; the moved-from list is empty.
  Signal(Signal&& other) noexcept : _state(std::exchange(other._state, std::make_shared<State>())) {}
  Signal& operator=(Signal&& other) noexcept {
    if (this != &other) {
      Clear();
      _state = std::exchange(other._state, std::make_shared<State>());
    }
    return *this;
  }
  /// Every handle reads as disconnected once the list is gone.
  ~Signal() {
    for (auto& entry : _state->entries) entry->slot.connected = false;
  }

  /// Adds a callback, called by every later Raise until the returned connection ends. An empty
  /// callback is ignored and gets an empty (disconnected) connection.
  Connection Connect(Callback callback) {
    if (!callback) return Connection{};
    if (_state->raising == 0) Prune(*_state);
    auto entry = std::make_shared<Entry>();
    entry->callback = std::move(callback);
    std::weak_ptr<detail::ConnectionSlot> slot = std::shared_ptr<detail::ConnectionSlot>(entry, &entry->slot);
    _state->entries.push_back(std::move(entry));
    return Connection(std::move(slot));
  }

  /// Calls each callback connected when the call starts and still connected when its turn comes.
  void Raise(Args... args) const {
    // Held here, not read through `this`: a callback may destroy the signal.
    const std::shared_ptr<State> state = _state;
    const size_t count = state->entries.size();
    ++state->raising;
    struct Leave {
      State& state;
      ~Leave() {
        if (--state.raising == 0) Prune(state);
      }
    } leave{*state};
    for (size_t i = 0; i < count && i < state->entries.size(); ++i) {
      // No entry leaves the list while a raise runs (Prune and Clear wait for the last raise to
      // end, and `state` keeps the list itself), so the entry needs no copy of its owner.
      Entry& entry = *state->entries[i];
      if (entry.slot.connected) entry.callback(args...);
    }
  }

  /// Ends every subscription.
  void Clear() {
    for (auto& entry : _state->entries) entry->slot.connected = false;
    if (_state->raising == 0) _state->entries.clear();
  }
  /// Number of live subscriptions.
  size_t size() const {
    size_t live = 0;
    for (auto& entry : _state->entries) live += entry->slot.connected ? 1 : 0;
    return live;
  }
  bool empty() const { return size() == 0; }

 private:
  struct Entry {
    detail::ConnectionSlot slot;
    Callback callback;
  };
  struct State {
    std::vector<std::shared_ptr<Entry>> entries;
    int raising = 0;
  };
  static void Prune(State& state) {
    std::erase_if(state.entries, [](const std::shared_ptr<Entry>& e) { return !e->slot.connected; });
  }

  std::shared_ptr<State> _state = std::make_shared<State>();
};

}  // namespace Engine
