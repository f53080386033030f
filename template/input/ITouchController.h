#pragma once
// Gestures for game scripts: a touch (start, hold, end), a horizontal swerve and a floating
// joystick. Every subscribe call hands back a connection; disconnecting it unsubscribes.

#include <functional>
#include <glm/glm.hpp>

#include "engine/core/Connection.h"

namespace ORV::PrototypeTemplate {

using TouchEvent = std::function<void()>;
/// The sideways move since the last frame, as a fraction of the screen width (right positive).
using SwerveEvent = std::function<void(float swerveInput)>;
/// The joystick's direction, length at most 1.
using JoystickEvent = std::function<void(glm::vec2 joystickInput)>;

class ITouchController {
 public:
  virtual ~ITouchController() = default;
  [[nodiscard]] virtual Engine::Connection OnTouchStart(TouchEvent listener) = 0;
  [[nodiscard]] virtual Engine::Connection OnTouching(TouchEvent listener) = 0;
  [[nodiscard]] virtual Engine::Connection OnTouchEnd(TouchEvent listener) = 0;
};

class ISwerveController : public virtual ITouchController {
 public:
  [[nodiscard]] virtual Engine::Connection OnSwerveInputReceived(SwerveEvent listener) = 0;
};

class IJoystickController : public virtual ITouchController {
 public:
  [[nodiscard]] virtual Engine::Connection OnJoystickInputReceived(JoystickEvent listener) = 0;
};

}  // namespace ORV::PrototypeTemplate
