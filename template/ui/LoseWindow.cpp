/*
 * Animates the losing panel together with its retry button. Init closes the window and sets the
 * hidden pose, from which DropIn starts. Pressing the button closes the window, and LiftOut then
 * returns both to that pose.
 */
#include "template/ui/LoseWindow.h"

#include "engine/core/GameObject.h"
#include "template/ui/WindowAnimations.h"

namespace ORV::PrototypeTemplate {
namespace Anim = WindowAnimations;

namespace {

// An unset button becomes nullptr, which the animations accept: the panel's arrival then ends the
// step.
Engine::Transform* ButtonTransform(const Engine::Ref<ButtonUI>& button) {
  return button ? &button->transform() : nullptr;
}

}  // namespace

void LoseWindow::Init() {
  WindowClosed();
  if (_retryButton) _retryButton->Init([self = Engine::Ref<LoseWindow>(this)] {
    if (self) self->NextLevel();
  });
  if (_loseRect) _loseRect->SetAnchoredPositionY(Anim::kEndPanelHiddenY);
  if (_retryButton) _retryButton->transform().SetLocalScale(glm::vec3(0.0f));
}

void LoseWindow::OpenInternal() {
  Anim::DropIn(this, _loseRect.Get(), ButtonTransform(_retryButton), [self = Engine::Ref<LoseWindow>(this)] {
    if (self) self->WindowOpened();
  });
}

void LoseWindow::CloseInternal() {
  Anim::LiftOut(this, _loseRect.Get(), ButtonTransform(_retryButton), [self = Engine::Ref<LoseWindow>(this)] {
    if (self) self->WindowClosed();
  });
}

}  // namespace ORV::PrototypeTemplate
