#include "template/input/SwerveControllerImpl.h"

#include "engine/core/Screen.h"
#include "template/input/InputWrapper.h"

namespace ORV::PrototypeTemplate {

SwerveControllerImpl::SwerveControllerImpl(Engine::Component* host) { StartLoop(host); }

void SwerveControllerImpl::DoOnTouchStart() { _previousPositionX = InputWrapper::Position().x; }

void SwerveControllerImpl::DoOnTouching() {
  _positionX = InputWrapper::Position().x;
  const int width = Engine::Screen::width();
  // A screen with no size reports no movement rather than an infinity.
  _deltaPercentage = width > 0 ? (_positionX - _previousPositionX) / static_cast<float>(width) : 0.0f;
  _onSwerveInputReceived.Raise(_deltaPercentage);
  _previousPositionX = _positionX;
}

}  // namespace ORV::PrototypeTemplate
