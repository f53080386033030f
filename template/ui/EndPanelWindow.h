#pragma once
// What the win and lose windows share: an end panel that drops in from anchored Y 700 while its one
// button pops up, and lifts out again; the button only closes the window.

#include "engine/ui/RectTransform.h"
#include "template/ui/ButtonUI.h"
#include "template/ui/WindowImpl.h"

namespace ORV::PrototypeTemplate {

class EndPanelWindow : public WindowImpl {
 public:
  /// Once, before the first Open: closes the window, wires the button to NextLevel, panel at Y 700,
  /// button scale 0. An empty link (the canvas, the group, the panel or the button) raises first.
  void Init();
  /// The button's action: Close.
  void NextLevel() { Close(); }

 protected:
  /// The panel that moves and the button that pops, and the names of their links.
  virtual Engine::RectTransform* Panel() const = 0;
  virtual ButtonUI* Button() const = 0;
  virtual const char* PanelLink() const = 0;
  virtual const char* ButtonLink() const = 0;

  void CheckLinks() const override;

  void OpenInternal() override;
  void CloseInternal() override;
};

}  // namespace ORV::PrototypeTemplate
