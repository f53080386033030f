/*
 * Ties a currency to a sliding counter: Init validates everything, marks the window closed, then
 * fills the counter and places its panel.
 */
#include "template/ui/CurrencyWindow.h"

#include "kit/base/utils/Precondition.h"

namespace ORV::PrototypeTemplate {

using Kit::BaseKit::Utils::Precondition;

void CurrencyWindow::CheckLinks() const {
  WindowImpl::CheckLinks();
  // Must come first, because the next two checks dereference _currencyUI.
  RequireLink(static_cast<bool>(_currencyUI), "_currencyUI");
  RequireLink(static_cast<bool>(_currencyUI->_rect), "_currencyUI._rect");
  RequireLink(static_cast<bool>(_currencyUI->_text), "_currencyUI._text");
}

void CurrencyWindow::Init(ICurrency* currency) {
  Precondition::CheckNotNull(currency);
  CheckLinks();
  WindowClosed();
  _currency = currency;
  if (_currencyUI) _currencyUI->Init(currency);
  PutPanelAtItsStart();
}

}  // namespace ORV::PrototypeTemplate
