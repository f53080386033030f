/*
 * Forwards each static query to the InputState of whichever runtime is current at the time of the
 * call; nothing is cached here, so switching runtimes switches the input.
 */
#include "engine/input/Input.h"

#include <stdexcept>
#include <string>

#include "engine/core/Runtime.h"

namespace Engine {

InputState& Input::State() { return Runtime::Current().Service<InputState>(); }

// Other buttons answer false before State() is evaluated, so they need no current runtime.
bool Input::GetMouseButtonDown(int button) { return button == 0 && State().pointerDown(); }
bool Input::GetMouseButton(int button) { return button == 0 && State().pointerHeld(); }
bool Input::GetMouseButtonUp(int button) { return button == 0 && State().pointerUp(); }
glm::vec3 Input::mousePosition() { return glm::vec3(State().pointerPosition(), 0.0f); }
int Input::touchCount() { return static_cast<int>(State().touches().size()); }

Touch Input::GetTouch(int index) {
  const auto& touches = State().touches();
  // Checked while still signed, as a negative index cast to size_t would become huge.
  if (index < 0 || index >= static_cast<int>(touches.size()))
    throw std::out_of_range("Input::GetTouch: no touch " + std::to_string(index));
  return touches[static_cast<size_t>(index)];
}

bool Input::GetKeyDown(KeyCode key) { return State().KeyDown(key); }
bool Input::GetKey(KeyCode key) { return State().KeyHeld(key); }
bool Input::GetKeyUp(KeyCode key) { return State().KeyUp(key); }

}  // namespace Engine
