#pragma once
// What the currency and level windows share: one panel that waits at 350 along its axis, slides to
// 0 when the window opens (0.35 s, ease-out quad) and to 300 when it closes (0.2 s). The currency
// counter slides along X (in from the right), the level bar along Y (down from the top).

#include "engine/ui/RectTransform.h"
#include "template/ui/WindowAnimations.h"
#include "template/ui/WindowImpl.h"

namespace ORV::PrototypeTemplate {

class SlidingPanelWindow : public WindowImpl {
 protected:
  explicit SlidingPanelWindow(WindowAnimations::Axis axis) : _axis(axis) {}

  /// The panel that slides; without one the window opens and closes at once.
  virtual Engine::RectTransform* SlidingPanel() const = 0;
  /// Puts the panel where it waits for the first Open (350 along the axis, the other coordinate
  /// unchanged).
  void PutPanelAtItsStart();

  void OpenInternal() override;
  void CloseInternal() override;

 private:
  WindowAnimations::Axis _axis;
};

}  // namespace ORV::PrototypeTemplate
