#pragma once
// The joystick on the arrow keys, for desktop testing: any arrow held is a touch; the vector is
// (−1 left + 1 right, 1 up − 1 down), normalised (left + up → (−0.7071, 0.7071)); opposite keys
// cancel and send nothing while still touching. Ignores the mouse, touches and the interface.

#include <glm/glm.hpp>

#include "template/input/TouchControllerImpl.h"

namespace ORV::PrototypeTemplate {

class KeyboardJoystickControllerImpl : public TouchControllerImpl, public IJoystickController {
 public:
  /// Starts the keyboard loop on `host` (null raises "Object is null").
  explicit KeyboardJoystickControllerImpl(Engine::Component* host);

  Engine::Connection OnJoystickInputReceived(JoystickEvent listener) override {
    return _onJoystickInputReceived.Connect(std::move(listener));
  }
  glm::vec2 joystickPosition() const { return _joystickPosition; }

 protected:
  void DoOnTouchStart() override {}
  void DoOnTouching() override {}
  void DoOnTouchEnd() override {}
  Engine::Routine UpdateLoop() override;

 private:
  Engine::Signal<glm::vec2> _onJoystickInputReceived;
  glm::vec2 _joystickPosition{0.0f};
  bool _left = false, _right = false, _up = false, _down = false, _any = false;
};

}  // namespace ORV::PrototypeTemplate
