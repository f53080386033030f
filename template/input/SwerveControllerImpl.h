#pragma once
// Horizontal swerve: each touching frame reports how far the pointer moved sideways since the
// previous frame, as a fraction of the screen width (54 px on a 1080 px screen → 0.05). A
// gesture's first frame reports 0.

#include "template/input/TouchControllerImpl.h"

namespace ORV::PrototypeTemplate {

class SwerveControllerImpl : public TouchControllerImpl, public ISwerveController {
 public:
  /// Starts the touch loop on `host` (null raises "Object is null").
  explicit SwerveControllerImpl(Engine::Component* host);

  Engine::Connection OnSwerveInputReceived(SwerveEvent listener) override {
    return _onSwerveInputReceived.Connect(std::move(listener));
  }
  /// The last value sent.
  float deltaPercentage() const { return _deltaPercentage; }

 protected:
  void DoOnTouchStart() override;
  void DoOnTouching() override;
  void DoOnTouchEnd() override {}

 private:
  Engine::Signal<float> _onSwerveInputReceived;
  float _previousPositionX = 0.0f;
  float _positionX = 0.0f;
  float _deltaPercentage = 0.0f;
};

}  // namespace ORV::PrototypeTemplate
