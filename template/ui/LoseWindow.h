#pragma once
// The lose window: the end panel drops in from anchored Y 700 while its "retry" button pops up;
// the button only closes the window (whoever listens decides what comes next).

#include "engine/core/Ref.h"
#include "template/ui/EndPanelWindow.h"

namespace ORV::PrototypeTemplate {

class LoseWindow : public EndPanelWindow {
 public:
  Engine::Ref<Engine::RectTransform> _loseRect;
  Engine::Ref<ButtonUI> _retryButton;

 protected:
  Engine::RectTransform* Panel() const override { return _loseRect.Get(); }
  ButtonUI* Button() const override { return _retryButton.Get(); }
  const char* PanelLink() const override { return "_loseRect"; }
  const char* ButtonLink() const override { return "_retryButton"; }
};

}  // namespace ORV::PrototypeTemplate
