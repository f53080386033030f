#pragma once
// Example: moves its object on the ground plane with a floating joystick (radius = screen width ×
// 0.1), `_speed` units per second at full push, and logs the touch events.

#include <memory>

#include "engine/core/Component.h"
#include "template/input/JoystickControllerImpl.h"

namespace ORV::PrototypeTemplate {

class ExampleJoystickMovementScript : public Engine::Component {
 public:
  /// Units per second at full push; 3 by default.
  float _speed = 3.0f;

  void Awake() override;
  IJoystickController* controller() const { return _joystickController.get(); }

 private:
  std::unique_ptr<JoystickControllerImpl> _joystickController;
  Engine::ScopedConnection _joystick, _start, _touching, _end;
};

}  // namespace ORV::PrototypeTemplate
