/*
 * Turns swerve fractions into sideways steps of the object and pulls it back when a step passes a
 * limit. The connections are members, so the handlers stop with the component.
 */
#include "template/input/ExampleSwerveMovementScript.h"

#include "engine/core/Transform.h"
#include "engine/log/Log.h"

namespace ORV::PrototypeTemplate {

void ExampleSwerveMovementScript::Awake() {
  _swerveController = std::make_unique<SwerveControllerImpl>(this);
  _swerve = _swerveController->OnSwerveInputReceived([this](float delta) { Swerve(delta); });
  _start = _swerveController->OnTouchStart([] { Engine::Log::Info("Touch Start"); });
  _touching = _swerveController->OnTouching([] { Engine::Log::Info("Touching"); });
  _end = _swerveController->OnTouchEnd([] { Engine::Log::Info("Touch End"); });
}

void ExampleSwerveMovementScript::Swerve(float delta) {
  Engine::Transform& t = transform();
  // With the defaults a delta of 0.05 moves 2 × 4 × 0.05 = 0.4 units.
  t.Translate(t.right() * (_sensitivity * (_maxX - _minX) * delta));
  const float x = t.position().x;
  if (x < _minX)
    t.Translate(t.right() * (_minX - x));
  else if (x > _maxX)
    t.Translate(-t.right() * (x - _maxX));
}

}  // namespace ORV::PrototypeTemplate
