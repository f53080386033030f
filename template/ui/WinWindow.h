#pragma once
// The win window: the end panel drops in from anchored Y 700 while its "next" button pops up;
// the button only closes the window (whoever listens decides what comes next).

#include "engine/core/Ref.h"
#include "template/ui/EndPanelWindow.h"

namespace ORV::PrototypeTemplate {

class WinWindow : public EndPanelWindow {
 public:
  Engine::Ref<Engine::RectTransform> _winRect;
  Engine::Ref<ButtonUI> _nextButton;

 protected:
  Engine::RectTransform* Panel() const override { return _winRect.Get(); }
  ButtonUI* Button() const override { return _nextButton.Get(); }
  const char* PanelLink() const override { return "_winRect"; }
  const char* ButtonLink() const override { return "_nextButton"; }
};

}  // namespace ORV::PrototypeTemplate
