/*
 * Runs the gesture loop as a routine on the host, calling the derived class's hook before the
 * matching event so that listeners find the controller's state up to date.
 */
#include "template/input/TouchControllerImpl.h"

#include "kit/base/utils/Precondition.h"
#include "template/input/InputWrapper.h"

namespace ORV::PrototypeTemplate {

TouchControllerImpl::~TouchControllerImpl() {
  // The loop refers to this controller: it must not outlive it.
  if (_host) _host->StopRoutine(_loop);
}

void TouchControllerImpl::StartLoop(Engine::Component* host) {
  Kit::BaseKit::Utils::Precondition::CheckNotNull(host);
  _host = host;
  _loop = host->StartRoutine(UpdateLoop());
}

Engine::Routine TouchControllerImpl::UpdateLoop() {
  for (;;) {
    if (InputWrapper::NonUiTouchStart()) {
      _touching = true;
      DoOnTouchStart();
      CallOnTouchStart();
    }
    if (_touching) {
      DoOnTouching();
      CallOnTouching();
    }
    // Comes after the touching step, so the last frame still reports touching before the end.
    if (InputWrapper::TouchEnd() && _touching) {
      _touching = false;
      DoOnTouchEnd();
      CallOnTouchEnd();
    }
    co_await Engine::NextFrame{};
  }
}

}  // namespace ORV::PrototypeTemplate
