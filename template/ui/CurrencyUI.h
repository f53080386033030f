#pragma once
// A currency counter: shows the currency's value and every change of it.

#include "engine/core/Component.h"
#include "engine/core/Connection.h"
#include "engine/core/Ref.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "template/services/ICurrency.h"

namespace ORV::PrototypeTemplate {

class CurrencyUI : public Engine::Component {
 public:
  Engine::Ref<Engine::RectTransform> _rect;
  Engine::Ref<Engine::Text> _text;

  Engine::RectTransform* Rect() const { return _rect.Get(); }
  /// Keeps `currency` (null raises "Object is null"), shows its value and follows its changes.
  /// The currency must outlive the widget or be destroyed after it stops listening.
  void Init(ICurrency* currency);
  /// Label = `value` in decimal digits ("-12", "0", "1500").
  void SetCurrencyText(int value);

 private:
  ICurrency* _currency = nullptr;
  Engine::ScopedConnection _valueChanged;
};

}  // namespace ORV::PrototypeTemplate
