#pragma once
// Example: slides its object sideways with the swerve, `_sensitivity` × (`_maxX` − `_minX`) units
// per screen width (8 with the defaults), kept within [`_minX`, `_maxX`] in world X, and logs the
// touch events.

#include <memory>

#include "engine/core/Component.h"
#include "template/input/SwerveControllerImpl.h"

namespace ORV::PrototypeTemplate {

class ExampleSwerveMovementScript : public Engine::Component {
 public:
  float _sensitivity = 2.0f;
  float _minX = -2.0f;
  float _maxX = 2.0f;

  void Awake() override;
  ISwerveController* controller() const { return _swerveController.get(); }
  /// Applies one swerve value.
  void Swerve(float delta);

 private:
  std::unique_ptr<SwerveControllerImpl> _swerveController;
  Engine::ScopedConnection _swerve, _start, _touching, _end;
};

}  // namespace ORV::PrototypeTemplate
