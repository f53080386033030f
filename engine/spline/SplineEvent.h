#pragma once
// A subscriber list raised with the percent at which something happened on a spline.

#include <functional>
#include <utility>
#include <vector>

namespace Engine {

class SplineEvent {
 public:
  using Listener = std::function<void(double percent)>;

  /// Adds a listener; returns its id for Unsubscribe. Listeners run in subscription order.
  int Subscribe(Listener listener);
  /// Removes a listener; unknown ids are ignored.
  void Unsubscribe(int id);
  /// Calls every listener subscribed when the call began (one removed meanwhile still hears this call).
  void Invoke(double percent) const;
  size_t listenerCount() const { return _listeners.size(); }

 private:
  std::vector<std::pair<int, Listener>> _listeners;
  int _nextId = 1;
};

}  // namespace Engine
