#pragma once
// The win window: the end panel drops in from anchored Y 700 while its "next" button pops up;
// the button only closes the window (whoever listens decides what comes next).

#include "engine/core/Ref.h"
#include "engine/ui/RectTransform.h"
#include "template/ui/ButtonUI.h"
#include "template/ui/WindowImpl.h"

namespace ORV::PrototypeTemplate {

class WinWindow : public WindowImpl {
 public:
  Engine::Ref<Engine::RectTransform> _winRect;
  Engine::Ref<ButtonUI> _nextButton;

  /// Once, before the first Open: closes the window, wires the button to NextLevel, panel at Y 700,
  /// button scale 0.
  void Init();
  /// The button's action: Close.
  void NextLevel() { Close(); }

 protected:
  void OpenInternal() override;
  void CloseInternal() override;
};

}  // namespace ORV::PrototypeTemplate
