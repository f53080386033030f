/*
 * Keeps a movable centre point and turns the pointer's offset from it into a vector for the
 * listeners, once per touching frame of the inherited loop.
 */
#include "template/input/JoystickControllerImpl.h"

#include "engine/core/Screen.h"
#include "kit/base/utils/Precondition.h"
#include "template/input/InputWrapper.h"

namespace ORV::PrototypeTemplate {

JoystickControllerImpl::JoystickControllerImpl(Engine::Component* host)
    : JoystickControllerImpl(host, static_cast<float>(Engine::Screen::width()) * 0.1f) {}

JoystickControllerImpl::JoystickControllerImpl(Engine::Component* host, float radius) : _radius(radius) {
  StartLoop(host);
}

void JoystickControllerImpl::DoOnTouchStart() { _centerPosition = InputWrapper::Position(); }

void JoystickControllerImpl::DoOnTouching() {
  const glm::vec2 pointer = InputWrapper::Position();
  // A zero radius would divide by zero; every move then reads as a full push.
  _joystickPosition = _radius > 0 ? (pointer - _centerPosition) / _radius : glm::vec2(0.0f);
  _magnitude = glm::length(_joystickPosition);
  // Radius 100, centre (0, 0), pointer (150, 0): the raw vector (1.5, 0) becomes (1, 0) and the
  // centre moves to (50, 0), one radius behind the pointer. _magnitude keeps 1.5.
  if (_magnitude > 1.0f) {
    _joystickPosition /= _magnitude;
    _centerPosition = pointer - _radius * _joystickPosition;
  }
  _onJoystickInputReceived.Raise(_joystickPosition);
}

}  // namespace ORV::PrototypeTemplate
