#pragma once
// The level window: the level bar slides down from the top (Y 350 → 0 in 0.35 s) and back up
// (→ 300 in 0.2 s).

#include "engine/core/Ref.h"
#include "template/services/ILevel.h"
#include "template/ui/LevelProgressUI.h"
#include "template/ui/SlidingPanelWindow.h"

namespace ORV::PrototypeTemplate {

class LevelWindow : public SlidingPanelWindow {
 public:
  LevelWindow() : SlidingPanelWindow(WindowAnimations::Axis::Y) {}

  Engine::Ref<LevelProgressUI> _levelProgressUI;

  /// Once, before the first Open: closes the window, hands `level` (null raises "Object is null")
  /// to the bar and puts the bar at anchored Y 350. An empty link raises first (CheckLinks).
  void Init(ILevel* level);

 protected:
  Engine::RectTransform* SlidingPanel() const override { return _levelProgressUI ? _levelProgressUI->Rect() : nullptr; }
  /// The base's links, `_levelProgressUI` and the bar's `_rect`.
  void CheckLinks() const override;

 private:
  ILevel* _level = nullptr;
};

}  // namespace ORV::PrototypeTemplate
