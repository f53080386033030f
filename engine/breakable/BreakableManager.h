#pragma once
// The one object every wall's fragments live under, with the settings all breakables share.
// Destroying its object clears every fragment; the next wall that breaks makes a new manager.

#include <cstddef>

#include "engine/core/Component.h"

namespace Engine {

class Scene;

class BreakableManager : public Component {
 public:
  /// Seconds a fragment lives before it is removed. Default 4.
  float fragmentLifetime = 4.0f;

  /// The scene's manager, made as a root object named "BreakableManager" when there is none (or
  /// when the last one is being destroyed).
  static BreakableManager& Instance(Scene& scene);
  /// The scene's manager, or nullptr.
  static BreakableManager* Find(Scene& scene);

  /// Fragments currently under the manager.
  std::size_t fragmentCount() const;
  /// Removes every fragment at the end of the frame.
  void Clear();
};

}  // namespace Engine
