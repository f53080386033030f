#pragma once
// Pointer, touches and keys as the game reads them: the static view of the current runtime's
// InputState.

#include <glm/glm.hpp>

#include "engine/input/InputState.h"

namespace Engine {

/// Static view of the current runtime's input, as game code reads it.
struct Input {
  /// Button 0 is the primary pointer (mouse or first finger).
  static bool GetMouseButtonDown(int button);
  static bool GetMouseButton(int button);
  static bool GetMouseButtonUp(int button);
  static glm::vec3 mousePosition();
  static int touchCount();
  static Touch GetTouch(int index);
  static bool GetKeyDown(KeyCode key);
  static bool GetKey(KeyCode key);
  static bool GetKeyUp(KeyCode key);
  /// The runtime's input, made on first use.
  static InputState& State();
};

}  // namespace Engine
