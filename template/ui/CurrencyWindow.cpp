#include "template/ui/CurrencyWindow.h"

#include "kit/base/utils/Precondition.h"

namespace ORV::PrototypeTemplate {

using Kit::BaseKit::Utils::Precondition;

void CurrencyWindow::Init(ICurrency* currency) {
  Precondition::CheckNotNull(currency);
  WindowClosed();
  _currency = currency;
  if (_currencyUI) _currencyUI->Init(currency);
  PutPanelAtItsStart();
}

}  // namespace ORV::PrototypeTemplate
