#include "template/ui/CurrencyUI.h"

#include <string>

#include "kit/base/utils/Precondition.h"

namespace ORV::PrototypeTemplate {

using Kit::BaseKit::Utils::Precondition;

void CurrencyUI::Init(ICurrency* currency) {
  _currency = Precondition::CheckNotNull(currency);
  SetCurrencyText(_currency->Value());
  // Scoped: a widget destroyed before its currency is never called again.
  _valueChanged = _currency->OnValueChanged().Subscribe([this](int value) { SetCurrencyText(value); });
}

void CurrencyUI::SetCurrencyText(int value) {
  if (_text) _text->text = std::to_string(value);
}

}  // namespace ORV::PrototypeTemplate
