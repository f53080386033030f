/*
 * Turns joystick input into movement of the script's own object: Awake creates the controller with
 * this component as host, and the listeners connected there do the rest.
 */
#include "template/input/ExampleJoystickMovementScript.h"

#include "engine/core/Screen.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/log/Log.h"

namespace ORV::PrototypeTemplate {

void ExampleJoystickMovementScript::Awake() {
  _joystickController =
      std::make_unique<JoystickControllerImpl>(this, static_cast<float>(Engine::Screen::width()) * 0.1f);
  _joystick = _joystickController->OnJoystickInputReceived([this](glm::vec2 input) {
    // Scaled by frame time: at speed 3 and a 0.02 s frame, a full push moves 0.06 units.
    const float step = _speed * Engine::Time::deltaTime();
    Engine::Transform& t = transform();
    // Along the object's own axes.
    t.Translate(t.TransformDirection({input.x * step, 0.0f, input.y * step}));
  });
  _start = _joystickController->OnTouchStart([] { Engine::Log::Info("Touch Start"); });
  _touching = _joystickController->OnTouching([] { Engine::Log::Info("Touching"); });
  _end = _joystickController->OnTouchEnd([] { Engine::Log::Info("Touch End"); });
}

}  // namespace ORV::PrototypeTemplate
