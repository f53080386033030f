#include "template/ui/LevelWindow.h"

#include "kit/base/utils/Precondition.h"
#include "template/ui/WindowAnimations.h"

namespace ORV::PrototypeTemplate {

using Kit::BaseKit::Utils::Precondition;
namespace Anim = WindowAnimations;

void LevelWindow::CheckLinks() const {
  WindowImpl::CheckLinks();
  RequireLink(static_cast<bool>(_levelProgressUI), "_levelProgressUI");
  RequireLink(static_cast<bool>(_levelProgressUI->_rect), "_levelProgressUI._rect");
}

void LevelWindow::Init(ILevel* level) {
  Precondition::CheckNotNull(level);
  CheckLinks();
  WindowClosed();
  _level = level;
  if (_levelProgressUI) {
    _levelProgressUI->Init(level);
    if (auto* rect = _levelProgressUI->Rect()) rect->SetAnchoredPositionY(Anim::kSlideHiddenAfterInit);
  }
}

void LevelWindow::OpenInternal() {
  Engine::RectTransform* rect = _levelProgressUI ? _levelProgressUI->Rect() : nullptr;
  if (!rect) return WindowOpened();
  Anim::Slide(this, *rect, 1, 0.0f, Anim::kOpenSeconds, [self = Engine::Ref<LevelWindow>(this)] {
    if (self) self->WindowOpened();
  });
}

void LevelWindow::CloseInternal() {
  Engine::RectTransform* rect = _levelProgressUI ? _levelProgressUI->Rect() : nullptr;
  if (!rect) return WindowClosed();
  Anim::Slide(this, *rect, 1, Anim::kSlideHiddenAfterClose, Anim::kCloseSeconds,
              [self = Engine::Ref<LevelWindow>(this)] {
                if (self) self->WindowClosed();
              });
}

}  // namespace ORV::PrototypeTemplate
