#pragma once
// Tweens of UI values, on top of engine/tween. Each is tagged with the component it animates
// (Tweens::Kill(&image), Tweens::Complete(&rect)) and stops silently when that component goes;
// a caller that wants another key (a window killing all its animations) sets SetTarget itself.

#include <glm/glm.hpp>

#include "engine/tween/Tween.h"

namespace Engine {
class CanvasGroup;
class Image;
class RectTransform;
}  // namespace Engine

namespace Engine::Tweens {

/// Animates the image's fill amount to `to` (clamped to [0, 1] as it is set).
Tween& FillAmount(Image& image, float to, float seconds);
/// Animates the anchored position to `to` (canvas units).
Tween& AnchorPos(RectTransform& rect, const glm::vec2& to, float seconds);
/// Animates the anchored X only; Y stays free for others.
Tween& AnchorPosX(RectTransform& rect, float to, float seconds);
/// Animates the anchored Y only.
Tween& AnchorPosY(RectTransform& rect, float to, float seconds);
/// Animates the group's alpha.
Tween& Fade(CanvasGroup& group, float to, float seconds);

}  // namespace Engine::Tweens
