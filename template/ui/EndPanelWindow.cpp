/*
 * Runs an end panel whose parts the subclass supplies through Panel and Button. Init hides both
 * parts and wires the button; OpenInternal and CloseInternal start the animations, passing
 * callbacks that report WindowOpened or WindowClosed.
 */
#include "template/ui/EndPanelWindow.h"

#include "engine/core/GameObject.h"
#include "engine/core/Ref.h"
#include "template/ui/WindowAnimations.h"

namespace ORV::PrototypeTemplate {
namespace Anim = WindowAnimations;

namespace {

Engine::Transform* ButtonTransform(ButtonUI* button) { return button ? &button->transform() : nullptr; }

}  // namespace

void EndPanelWindow::CheckLinks() const {
  WindowImpl::CheckLinks();
  RequireLink(Panel() != nullptr, PanelLink());
  RequireLink(Button() != nullptr, ButtonLink());
}

void EndPanelWindow::Init() {
  CheckLinks();
  WindowClosed();
  if (ButtonUI* button = Button()) {
    // Each call adds a listener, so a second Init would run NextLevel twice per click. The Ref
    // lets a click after the window's destruction do nothing.
    button->Init([self = Engine::Ref<EndPanelWindow>(this)] {
      if (self) self->NextLevel();
    });
    button->transform().SetLocalScale(glm::vec3(0.0f));
  }
  if (Engine::RectTransform* panel = Panel()) panel->SetAnchoredPositionY(Anim::kEndPanelHiddenY);
}

void EndPanelWindow::OpenInternal() {
  Anim::DropIn(this, Panel(), ButtonTransform(Button()), [self = Engine::Ref<EndPanelWindow>(this)] {
    if (self) self->WindowOpened();
  });
}

void EndPanelWindow::CloseInternal() {
  Anim::LiftOut(this, Panel(), ButtonTransform(Button()), [self = Engine::Ref<EndPanelWindow>(this)] {
    if (self) self->WindowClosed();
  });
}

}  // namespace ORV::PrototypeTemplate
