#pragma once
// The currency counter window: the counter slides in from the right (X 350 → 0 in 0.35 s) and out
// again (→ 300 in 0.2 s).

#include "engine/core/Ref.h"
#include "template/services/ICurrency.h"
#include "template/ui/CurrencyUI.h"
#include "template/ui/SlidingPanelWindow.h"

namespace ORV::PrototypeTemplate {

class CurrencyWindow : public SlidingPanelWindow {
 public:
  CurrencyWindow() : SlidingPanelWindow(WindowAnimations::Axis::X) {}

  Engine::Ref<CurrencyUI> _currencyUI;

  /// Once, before the first Open: closes the window, hands `currency` (null raises "Object is null")
  /// to the counter and puts the counter at anchored X 350. An empty link raises first (CheckLinks).
  void Init(ICurrency* currency);

 protected:
  Engine::RectTransform* SlidingPanel() const override { return _currencyUI ? _currencyUI->Rect() : nullptr; }
  /// The base's links, `_currencyUI` and the counter's `_rect` and `_text`.
  void CheckLinks() const override;

 private:
  ICurrency* _currency = nullptr;
};

}  // namespace ORV::PrototypeTemplate
