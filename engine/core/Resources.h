#pragma once
// Prefabs registered by name, loaded at run time ("FloatingText").

#include <map>
#include <string>
#include <string_view>

#include "engine/core/Prefab.h"

namespace Engine {

class Resources {
 public:
  /// Registers (or replaces) a prefab under its name in the current runtime.
  static void Register(Prefab prefab);
  /// The prefab named `name`, or nullptr when none is registered.
  static const Prefab* Load(std::string_view name);
};

/// The registry behind Resources, one per runtime.
struct ResourceRegistry {
  std::map<std::string, Prefab, std::less<>> prefabs;
};

}  // namespace Engine
