#pragma once
// The debug console: option containers of named actions, added and removed while the game runs,
// listed for a display and run by name. One per runtime (Runtime::Service<DebugConsole>()).

#include <memory>
#include <string>
#include <vector>

#include "engine/console/OptionContainer.h"

namespace Engine {

/// One line of the console's listing.
struct ConsoleEntry {
  std::string container;
  std::string category;
  std::string action;
  friend bool operator==(const ConsoleEntry&, const ConsoleEntry&) = default;
};

class DebugConsole {
 public:
  /// Adds a container the caller made; adding one already present does nothing.
  void AddOptionContainer(std::shared_ptr<OptionContainer> container);
  /// Takes a container off; answers whether it was there.
  bool RemoveOptionContainer(const std::shared_ptr<OptionContainer>& container);
  /// Makes a container named `name`, adds it and returns it for filling.
  std::shared_ptr<OptionContainer> AddContainer(std::string name);
  /// Removes every container named `name`; answers how many went.
  int RemoveContainer(const std::string& name);

  /// Containers in the order they were added.
  const std::vector<std::shared_ptr<OptionContainer>>& containers() const { return _containers; }
  /// Every action of every container: containers in order, each one's actions grouped by category
  /// (categories in order of first appearance).
  std::vector<ConsoleEntry> Listing() const;
  /// Runs the first action `action` (in `category` when given) of the first container named
  /// `container` that has it; answers whether one ran. An exception from the action is logged, not
  /// passed on.
  bool Invoke(const std::string& container, const std::string& action, const std::string* category = nullptr);
  /// Runs the action at `index` of Listing().
  bool InvokeEntry(size_t index);

 private:
  bool Run(const OptionContainer& container, const ConsoleAction& action);
  std::vector<std::shared_ptr<OptionContainer>> _containers;
};

}  // namespace Engine
