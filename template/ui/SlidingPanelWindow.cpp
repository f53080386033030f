/*
 * Moves one panel along the axis given to the constructor, and reports the window opened or closed
 * when the slide ends, or at once when there is no panel.
 */
#include "template/ui/SlidingPanelWindow.h"

#include "engine/core/Ref.h"

namespace ORV::PrototypeTemplate {
namespace Anim = WindowAnimations;

void SlidingPanelWindow::PutPanelAtItsStart() {
  Engine::RectTransform* panel = SlidingPanel();
  if (!panel) return;
  if (_axis == Anim::Axis::X)
    panel->SetAnchoredPositionX(Anim::kSlideHiddenAfterInit);
  else
    panel->SetAnchoredPositionY(Anim::kSlideHiddenAfterInit);
}

void SlidingPanelWindow::OpenInternal() {
  Engine::RectTransform* panel = SlidingPanel();
  if (!panel) return WindowOpened();
  Anim::Slide(this, *panel, _axis, 0.0f, Anim::kOpenSeconds, [self = Engine::Ref<SlidingPanelWindow>(this)] {
    if (self) self->WindowOpened();
  });
}

void SlidingPanelWindow::CloseInternal() {
  Engine::RectTransform* panel = SlidingPanel();
  if (!panel) return WindowClosed();
  // Ends at 300, not the initial 350, so a later opening travels 300 units where the first
  // travelled 350.
  Anim::Slide(this, *panel, _axis, Anim::kSlideHiddenAfterClose, Anim::kCloseSeconds,
              [self = Engine::Ref<SlidingPanelWindow>(this)] {
                if (self) self->WindowClosed();
              });
}

}  // namespace ORV::PrototypeTemplate
