#pragma once
// A named group of debug actions (one per cube, say). The owner makes it, fills it and adds it to
// the console; removing it from the console takes its actions off the list.

#include <functional>
#include <string>
#include <vector>

namespace Engine {

struct ConsoleAction {
  std::string name;
  /// Heading the action is listed under; may be empty.
  std::string category;
  std::function<void()> run;
};

class OptionContainer {
 public:
  explicit OptionContainer(std::string name = {}) : _name(std::move(name)) {}

  const std::string& name() const { return _name; }
  /// Adds an action; a second action of the same name and category replaces the first. An empty
  /// callback raises std::invalid_argument.
  void AddAction(std::string name, std::string category, std::function<void()> run);
  void AddAction(std::string name, std::function<void()> run) { AddAction(std::move(name), {}, std::move(run)); }
  /// Removes the action (first by name, in any category when `category` is null); answers whether one went.
  bool RemoveAction(const std::string& name, const std::string* category = nullptr);
  /// Actions in the order they were added.
  const std::vector<ConsoleAction>& actions() const { return _actions; }
  /// The action named `name` (in `category` when given), or nullptr.
  const ConsoleAction* Find(const std::string& name, const std::string* category = nullptr) const;
  /// Bumped on every change, so a display knows when to rebuild.
  unsigned version() const { return _version; }

 private:
  std::string _name;
  std::vector<ConsoleAction> _actions;
  unsigned _version = 0;
};

}  // namespace Engine
