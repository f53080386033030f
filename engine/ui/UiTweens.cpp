/*
 * Builds tweens for UI components by handing To a getter, a setter, an end value and a duration.
 * The lambdas hold the component by reference, so they may run only while it lives; the component
 * passed first is what ties the tween to it.
 */
#include "engine/ui/UiTweens.h"

#include "engine/tween/Tweens.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"

namespace Engine::Tweens {

Tween& FillAmount(Image& image, float to, float seconds) {
  return To<float>(
      image, [&image] { return image.fillAmount(); }, [&image](const float& v) { image.SetFillAmount(v); }, to,
      seconds);
}

Tween& AnchorPos(RectTransform& rect, const glm::vec2& to, float seconds) {
  // Writes both axes at once, so it would overwrite an AnchorPosX or AnchorPosY tween running on
  // the same rect.
  return To<glm::vec2>(
      rect, [&rect] { return rect.anchoredPosition; }, [&rect](const glm::vec2& v) { rect.anchoredPosition = v; }, to,
      seconds);
}

Tween& AnchorPosX(RectTransform& rect, float to, float seconds) {
  return To<float>(
      rect, [&rect] { return rect.anchoredPosition.x; }, [&rect](const float& v) { rect.anchoredPosition.x = v; }, to,
      seconds);
}

Tween& AnchorPosY(RectTransform& rect, float to, float seconds) {
  return To<float>(
      rect, [&rect] { return rect.anchoredPosition.y; }, [&rect](const float& v) { rect.anchoredPosition.y = v; }, to,
      seconds);
}

Tween& Fade(CanvasGroup& group, float to, float seconds) {
  return To<float>(
      group, [&group] { return group.alpha; }, [&group](const float& v) { group.alpha = v; }, to, seconds);
}

}  // namespace Engine::Tweens
