/*
 * Animates the winning panel together with its next button. Init leaves the window closed and both
 * parts hidden, ready for DropIn. The button's press closes the window, and LiftOut hides them
 * again before WindowClosed is reported.
 */
#include "template/ui/WinWindow.h"

#include "engine/core/GameObject.h"
#include "template/ui/WindowAnimations.h"

namespace ORV::PrototypeTemplate {
namespace Anim = WindowAnimations;

namespace {

// Gives nullptr for an unset button, so the animation takes its completion from the panel instead.
Engine::Transform* ButtonTransform(const Engine::Ref<ButtonUI>& button) {
  return button ? &button->transform() : nullptr;
}

}  // namespace

void WinWindow::Init() {
  WindowClosed();
  if (_nextButton) _nextButton->Init([self = Engine::Ref<WinWindow>(this)] {
    if (self) self->NextLevel();
  });
  if (_winRect) _winRect->SetAnchoredPositionY(Anim::kEndPanelHiddenY);
  if (_nextButton) _nextButton->transform().SetLocalScale(glm::vec3(0.0f));
}

void WinWindow::OpenInternal() {
  Anim::DropIn(this, _winRect.Get(), ButtonTransform(_nextButton), [self = Engine::Ref<WinWindow>(this)] {
    if (self) self->WindowOpened();
  });
}

void WinWindow::CloseInternal() {
  Anim::LiftOut(this, _winRect.Get(), ButtonTransform(_nextButton), [self = Engine::Ref<WinWindow>(this)] {
    if (self) self->WindowClosed();
  });
}

}  // namespace ORV::PrototypeTemplate
