/*
 * Polls the arrow keys each frame, derives touch start, hold and end from the change since the
 * previous frame, then sends a direction.
 */
#include "template/input/KeyboardJoystickControllerImpl.h"

#include "engine/input/Input.h"

namespace ORV::PrototypeTemplate {

// Called from this constructor so that the UpdateLoop override is the one started; a call from the
// base constructor would pick the base loop.
KeyboardJoystickControllerImpl::KeyboardJoystickControllerImpl(Engine::Component* host) { StartLoop(host); }

Engine::Routine KeyboardJoystickControllerImpl::UpdateLoop() {
  using Engine::Input;
  using Engine::KeyCode;
  for (;;) {
    _left = Input::GetKey(KeyCode::LeftArrow);
    _right = Input::GetKey(KeyCode::RightArrow);
    _up = Input::GetKey(KeyCode::UpArrow);
    _down = Input::GetKey(KeyCode::DownArrow);
    _any = _left || _right || _up || _down;
    // _touching still holds the previous frame's state here, so it is updated only after these
    // tests.
    if (!_touching && _any) CallOnTouchStart();
    if (_touching && !_any) CallOnTouchEnd();
    if (_any) CallOnTouching();
    _touching = _any;
    glm::vec2 vector(0.0f);
    if (_left) vector.x = -1.0f;
    if (_right) vector.x += 1.0f;
    if (_up) vector.y = 1.0f;
    if (_down) vector.y -= 1.0f;
    if (vector != glm::vec2(0.0f)) {
      _joystickPosition = glm::normalize(vector);
      _onJoystickInputReceived.Raise(_joystickPosition);
    }
    co_await Engine::NextFrame{};
  }
}

}  // namespace ORV::PrototypeTemplate
