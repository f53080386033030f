#pragma once
// The joystick tutorial: a hand tracing a figure-eight (a lemniscate of half-width `_radius`), one
// loop every 2 ÷ `_speed` seconds, with its trail.

#include <glm/glm.hpp>

#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/core/Routine.h"
#include "engine/ui/RectTransform.h"
#include "template/ui/ITutoUI.h"
#include "template/ui/TutoTrailUI.h"

namespace ORV::PrototypeTemplate {

class TutoJoystickUI : public Engine::Component, public ITutoUI {
 public:
  /// The hand's rectangle.
  Engine::Ref<Engine::RectTransform> _rect;
  Engine::Ref<TutoTrailUI> _trail;
  /// Half-width of the figure-eight, canvas units; 200 by default.
  float _radius = 200.0f;
  /// Loops per two seconds; 1.5 by default (a loop every 1.33 s).
  float _speed = 1.5f;

  /// The hand's anchored position at game time `seconds`.
  static glm::vec2 FigureEight(double seconds, float radius, float speed);

  /// Starts moving the hand every frame and shows the trail (a second Show restarts the motion).
  void Show() override;
  /// Stops the hand where it is and hides the trail; nothing before the first Show.
  void Hide() override;

 private:
  Engine::Routine Move();
  Engine::RoutineHandle _moving;
  bool _started = false;
};

}  // namespace ORV::PrototypeTemplate
