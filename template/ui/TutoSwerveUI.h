#pragma once
// The swerve tutorial: a hand sliding from side to side (anchored X −300 ↔ 300, 0.75 s each way,
// linear) with its trail.

#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/ui/RectTransform.h"
#include "template/ui/ITutoUI.h"
#include "template/ui/TutoTrailUI.h"

namespace ORV::PrototypeTemplate {

class TutoSwerveUI : public Engine::Component, public ITutoUI {
 public:
  static constexpr float kHalfWidth = 300.0f;
  static constexpr float kSecondsEachWay = 0.75f;

  Engine::Ref<Engine::RectTransform> _rect;
  Engine::Ref<TutoTrailUI> _trail;

  /// Puts the hand at (−300, 0), starts the endless back and forth, shows the trail.
  void Show() override;
  /// Hides the trail and stops the hand where it is.
  void Hide() override;
};

}  // namespace ORV::PrototypeTemplate
