/*
 * Stores actions in insertion order, with name and category together as the key. Where a category
 * pointer is taken, null matches any category, while a pointer to an empty string matches only
 * actions without one.
 */
#include "engine/console/OptionContainer.h"

#include <stdexcept>

namespace Engine {

void OptionContainer::AddAction(std::string name, std::string category, std::function<void()> run) {
  if (!run) throw std::invalid_argument("OptionContainer \"" + _name + "\": action \"" + name + "\" has no callback");
  ++_version;
  for (auto& a : _actions)
    if (a.name == name && a.category == category) {
      // Replacing in place keeps the action's position in the list.
      a.run = std::move(run);
      return;
    }
  _actions.push_back({std::move(name), std::move(category), std::move(run)});
}

// The result points into the vector, so adding or removing an action can invalidate it.
const ConsoleAction* OptionContainer::Find(const std::string& name, const std::string* category) const {
  for (auto& a : _actions)
    if (a.name == name && (!category || a.category == *category)) return &a;
  return nullptr;
}

bool OptionContainer::RemoveAction(const std::string& name, const std::string* category) {
  for (auto it = _actions.begin(); it != _actions.end(); ++it)
    if (it->name == name && (!category || it->category == *category)) {
      _actions.erase(it);
      ++_version;
      return true;
    }
  return false;
}

}  // namespace Engine
