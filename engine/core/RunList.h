#pragma once
// The components that run one lifecycle hook (FixedUpdate, Update, LateUpdate, or a pending
// Start), in creation order, so that a frame visits only what runs. The scene adds a component
// when it is enabled and removes it when it is disabled or destroyed; both are safe while the list
// is being walked, with the same outcome as walking a snapshot taken when the walk began and
// checking each component at its turn.

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <utility>
#include <vector>

namespace Engine {

class Component;

class RunList {
 public:
  /// Adds `component`, whose creation number is `sequence` (unique in its scene).
  void Add(Component& component, std::uint64_t sequence) {
    if (_entries.empty() || _entries.back().sequence < sequence) {
      _entries.push_back({sequence, &component});
      return;
    }
    auto it = Find(sequence);
    if (it != _entries.end() && it->sequence == sequence) {
      if (!it->component) --_holes;
      it->component = &component;
      return;
    }
    const auto position = static_cast<std::size_t>(it - _entries.begin());
    _entries.insert(it, {sequence, &component});
    // The entry under the walk moved one place on.
    if (_cursor && position <= *_cursor) ++*_cursor;
  }

  /// Removes the component numbered `sequence`, if present.
  void Remove(std::uint64_t sequence) {
    auto it = Find(sequence);
    if (it == _entries.end() || it->sequence != sequence || !it->component) return;
    it->component = nullptr;
    ++_holes;
  }

  /// Calls `visit(component)` for each component present when its turn comes, in creation order,
  /// among those numbered below `limit` (the ones that existed when the walk began).
  template <typename Visit>
  void ForEach(std::uint64_t limit, Visit&& visit) {
    std::size_t index = 0;
    std::size_t* outer = std::exchange(_cursor, &index);
    struct Leave {
      RunList& list;
      std::size_t* outer;
      ~Leave() {
        list._cursor = outer;
        // A hole costs every later walk a step; closing them all costs less than one walk.
        if (!outer && list._holes != 0) list.Compact();
      }
    } leave{*this, outer};
    for (; index < _entries.size(); ++index) {
      const Entry entry = _entries[index];
      if (entry.sequence >= limit) break;
      if (entry.component) visit(*entry.component);
    }
  }

  /// Components present.
  std::size_t size() const { return _entries.size() - _holes; }

 private:
  struct Entry {
    std::uint64_t sequence;
    Component* component;
  };
  std::vector<Entry>::iterator Find(std::uint64_t sequence) {
    return std::lower_bound(_entries.begin(), _entries.end(), sequence,
                            [](const Entry& e, std::uint64_t s) { return e.sequence < s; });
  }
  void Compact() {
    std::erase_if(_entries, [](const Entry& e) { return e.component == nullptr; });
    _holes = 0;
  }

  std::vector<Entry> _entries;
  std::size_t _holes = 0;
  std::size_t* _cursor = nullptr;  // index of the walk under way, if any
};

}  // namespace Engine
