#pragma once
// A floating joystick: the centre is where the finger landed; each touching frame reports
// (pointer − centre) ÷ radius, clamped to length 1 with the centre dragged after the finger.
// Reported every frame of the gesture, also when zero.

#include <glm/glm.hpp>

#include "template/input/TouchControllerImpl.h"

namespace ORV::PrototypeTemplate {

class JoystickControllerImpl : public TouchControllerImpl, public IJoystickController {
 public:
  /// Radius = screen width × 0.1; starts the touch loop on `host` (null raises "Object is null").
  explicit JoystickControllerImpl(Engine::Component* host);
  /// `radius` in pixels (typical 108 on a 1080 px screen).
  JoystickControllerImpl(Engine::Component* host, float radius);

  Engine::Connection OnJoystickInputReceived(JoystickEvent listener) override {
    return _onJoystickInputReceived.Connect(std::move(listener));
  }
  float radius() const { return _radius; }
  glm::vec2 centerPosition() const { return _centerPosition; }
  glm::vec2 joystickPosition() const { return _joystickPosition; }
  /// Length of the last raw vector, before clamping.
  float magnitude() const { return _magnitude; }

 protected:
  void DoOnTouchStart() override;
  void DoOnTouching() override;
  void DoOnTouchEnd() override { _joystickPosition = {0, 0}; }

 private:
  Engine::Signal<glm::vec2> _onJoystickInputReceived;
  float _radius;
  glm::vec2 _centerPosition{0.0f};
  glm::vec2 _joystickPosition{0.0f};
  float _magnitude = 0.0f;
};

}  // namespace ORV::PrototypeTemplate
