/*
 * Keeps a list of shared option containers, flattens it into entries for display and runs actions
 * picked by name or by position. Invoke finds the action and hands it to Run, which logs standard
 * exceptions instead of passing them on. Actions may change the console while they run, so what is
 * needed during or after the call is copied or held beforehand.
 */
#include "engine/console/DebugConsole.h"

#include <algorithm>
#include <stdexcept>

#include "engine/log/Log.h"

namespace Engine {

void DebugConsole::AddOptionContainer(std::shared_ptr<OptionContainer> container) {
  if (!container) throw std::invalid_argument("DebugConsole: null option container");
  // Compared by pointer, so different containers may share a name.
  if (std::find(_containers.begin(), _containers.end(), container) != _containers.end()) return;
  _containers.push_back(std::move(container));
}

bool DebugConsole::RemoveOptionContainer(const std::shared_ptr<OptionContainer>& container) {
  auto it = std::find(_containers.begin(), _containers.end(), container);
  if (it == _containers.end()) return false;
  _containers.erase(it);
  return true;
}

std::shared_ptr<OptionContainer> DebugConsole::AddContainer(std::string name) {
  auto container = std::make_shared<OptionContainer>(std::move(name));
  AddOptionContainer(container);
  return container;
}

int DebugConsole::RemoveContainer(const std::string& name) {
  int removed = static_cast<int>(std::erase_if(_containers, [&](auto& c) { return c->name() == name; }));
  return removed;
}

std::vector<ConsoleEntry> DebugConsole::Listing() const {
  std::vector<ConsoleEntry> out;
  for (auto& c : _containers) {
    std::vector<std::string> categories;
    for (auto& a : c->actions())
      if (std::find(categories.begin(), categories.end(), a.category) == categories.end())
        categories.push_back(a.category);
    // One pass per category groups the entries: actions in categories A, B, A are listed as first,
    // third, second.
    for (auto& category : categories)
      for (auto& a : c->actions())
        if (a.category == category) out.push_back({c->name(), a.category, a.name});
  }
  return out;
}

bool DebugConsole::Run(const OptionContainer& container, const ConsoleAction& action) {
  // Copy first: the action may remove itself or its container (a cube returning to its pool does).
  auto run = action.run;
  // Built before the call, since the action may be gone by the time a failure is logged.
  std::string label = container.name() + "/" + action.name;
  try {
    run();
  } catch (const std::exception& e) {
    Log::Error("Debug console action " + label + " failed: " + e.what());
  }
  // An action that threw still counts as having run.
  return true;
}

bool DebugConsole::Invoke(const std::string& container, const std::string& action, const std::string* category) {
  for (auto& c : _containers)
    if (c->name() == container)
      if (auto* a = c->Find(action, category)) {
        auto keep = c;  // stays alive while its action runs
        // Returning at once also keeps the loop from going on over a list the action may have
        // changed.
        return Run(*keep, *a);
      }
  return false;
}

bool DebugConsole::InvokeEntry(size_t index) {
  auto listing = Listing();
  if (index >= listing.size()) return false;
  const ConsoleEntry& e = listing[index];
  return Invoke(e.container, e.action, &e.category);
}

}  // namespace Engine
