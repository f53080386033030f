/*
 * Swings the tutorial hand from side to side with an endless tween that runs until Hide kills it.
 */
#include "template/ui/TutoSwerveUI.h"

#include "engine/tween/Tweens.h"
#include "engine/ui/UiTweens.h"

namespace ORV::PrototypeTemplate {

void TutoSwerveUI::Show() {
  if (_rect) {
    // A repeated Show would otherwise leave two tweens moving the same hand.
    Engine::Tweens::Kill(_rect.Get());
    _rect->anchoredPosition = {-kHalfWidth, 0.0f};
    Engine::Tweens::AnchorPosX(*_rect, kHalfWidth, kSecondsEachWay)
        .SetEase(Engine::Ease::Linear)
        .SetLoops(-1, Engine::LoopType::Yoyo);
  }
  if (_trail) _trail->Show();
}

void TutoSwerveUI::Hide() {
  if (_trail) _trail->Hide();
  if (_rect) Engine::Tweens::Kill(_rect.Get());
}

}  // namespace ORV::PrototypeTemplate
