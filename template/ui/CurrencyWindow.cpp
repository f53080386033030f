#include "template/ui/CurrencyWindow.h"

#include "kit/base/utils/Precondition.h"
#include "template/ui/WindowAnimations.h"

namespace ORV::PrototypeTemplate {

using Kit::BaseKit::Utils::Precondition;
namespace Anim = WindowAnimations;

void CurrencyWindow::CheckLinks() const {
  WindowImpl::CheckLinks();
  RequireLink(static_cast<bool>(_currencyUI), "_currencyUI");
  RequireLink(static_cast<bool>(_currencyUI->_rect), "_currencyUI._rect");
  RequireLink(static_cast<bool>(_currencyUI->_text), "_currencyUI._text");
}

void CurrencyWindow::Init(ICurrency* currency) {
  Precondition::CheckNotNull(currency);
  CheckLinks();
  WindowClosed();
  _currency = currency;
  if (_currencyUI) {
    _currencyUI->Init(currency);
    if (auto* rect = _currencyUI->Rect()) rect->SetAnchoredPositionX(Anim::kSlideHiddenAfterInit);
  }
}

void CurrencyWindow::OpenInternal() {
  Engine::RectTransform* rect = _currencyUI ? _currencyUI->Rect() : nullptr;
  if (!rect) return WindowOpened();
  Anim::Slide(this, *rect, 0, 0.0f, Anim::kOpenSeconds, [self = Engine::Ref<CurrencyWindow>(this)] {
    if (self) self->WindowOpened();
  });
}

void CurrencyWindow::CloseInternal() {
  Engine::RectTransform* rect = _currencyUI ? _currencyUI->Rect() : nullptr;
  if (!rect) return WindowClosed();
  Anim::Slide(this, *rect, 0, Anim::kSlideHiddenAfterClose, Anim::kCloseSeconds,
              [self = Engine::Ref<CurrencyWindow>(this)] {
                if (self) self->WindowClosed();
              });
}

}  // namespace ORV::PrototypeTemplate
