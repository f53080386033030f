#include "template/ui/TutoJoystickUI.h"

#include <cmath>
#include <numbers>

#include "engine/core/Time.h"

namespace ORV::PrototypeTemplate {

glm::vec2 TutoJoystickUI::FigureEight(double seconds, float radius, float speed) {
  const double a = seconds * std::numbers::pi * static_cast<double>(speed);
  const double s = std::sin(a), c = std::cos(a);
  const double d = 1.0 + s * s;
  return {static_cast<float>(radius * c / d), static_cast<float>(radius * s * c / d)};
}

Engine::Routine TutoJoystickUI::Move() {
  for (;;) {
    if (_rect) _rect->anchoredPosition = FigureEight(Engine::Time::time(), _radius, _speed);
    co_await Engine::NextFrame{};
  }
}

void TutoJoystickUI::Show() {
  // One motion at a time: a second Show would otherwise leave a routine that Hide cannot stop.
  if (_started) StopRoutine(_moving);
  _moving = StartRoutine(Move());
  _started = true;
  if (_trail) _trail->Show();
}

void TutoJoystickUI::Hide() {
  if (!_started) return;
  StopRoutine(_moving);
  if (_trail) _trail->Hide();
}

}  // namespace ORV::PrototypeTemplate
