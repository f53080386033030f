#pragma once
// A list of callbacks raised in subscription order; ids remove them.

#include <functional>
#include <utility>
#include <vector>

namespace Engine {

template <typename... Args>
class Listeners {
 public:
  using Callback = std::function<void(Args...)>;

  /// Adds a callback; the id removes it. An empty callback is ignored and gets id 0.
  int Add(Callback callback) {
    if (!callback) return 0;
    _entries.push_back({++_lastId, std::move(callback)});
    return _lastId;
  }
  void Remove(int id) {
    std::erase_if(_entries, [id](const Entry& e) { return e.id == id; });
  }
  void Clear() { _entries.clear(); }
  size_t size() const { return _entries.size(); }
  /// Calls each callback present when the call starts; ones removed meanwhile still run this time.
  void Raise(Args... args) const {
    auto copy = _entries;
    for (auto& e : copy) e.callback(args...);
  }

 private:
  struct Entry {
    int id;
    Callback callback;
  };
  std::vector<Entry> _entries;
  int _lastId = 0;
};

}  // namespace Engine
