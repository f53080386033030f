#include "engine/spline/SplineEvent.h"

#include <algorithm>

namespace Engine {

int SplineEvent::Subscribe(Listener listener) {
  int id = _nextId++;
  _listeners.emplace_back(id, std::move(listener));
  return id;
}

void SplineEvent::Unsubscribe(int id) {
  std::erase_if(_listeners, [id](const auto& entry) { return entry.first == id; });
}

void SplineEvent::Invoke(double percent) const {
  // A copy, so a listener may subscribe or unsubscribe while the event runs.
  auto listeners = _listeners;
  for (auto& entry : listeners) entry.second(percent);
}

}  // namespace Engine
