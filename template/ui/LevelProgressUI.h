#pragma once
// The level header: the current and the next level's numbers (counted from 1) and a progress bar
// that follows the level's progression.

#include "engine/core/Component.h"
#include "engine/core/Connection.h"
#include "engine/core/Ref.h"
#include "engine/ui/RectTransform.h"
#include "template/services/ILevel.h"
#include "template/ui/DisplayUI.h"
#include "template/ui/ProgressBarUI.h"

namespace ORV::PrototypeTemplate {

class LevelProgressUI : public Engine::Component {
 public:
  Engine::Ref<Engine::RectTransform> _rect;
  Engine::Ref<::DisplayUI> _currentLevelText;
  Engine::Ref<::DisplayUI> _nextLevelText;
  Engine::Ref<ProgressBarUI> _progressBar;

  Engine::RectTransform* Rect() const { return _rect.Get(); }
  /// Keeps `level` (null raises "Object is null"), sets the texts and follows the level's
  /// progression and level changes. The level must outlive the widget's listening.
  void Init(ILevel* level);
  /// Labels Level + 1 and Level + 2; the bar set at once to the level's progression.
  void SetTexts();
  /// The level changed: SetTexts (the argument is not used).
  void LevelChanged(int level);
  /// Animates the bar to `progression`.
  void UpdateProgression(float progression);

 private:
  ILevel* _level = nullptr;
  Engine::ScopedConnection _progressionChanged;
  Engine::ScopedConnection _levelChanged;
};

}  // namespace ORV::PrototypeTemplate
