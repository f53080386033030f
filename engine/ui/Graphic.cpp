/*
 * Derives a graphic's screen area from RectTransform on every call, so nothing goes stale; hits
 * use the full rectangle, even for a partly filled Image.
 */
#include "engine/ui/Graphic.h"

#include "engine/core/GameObject.h"
#include "engine/ui/RectTransform.h"

namespace Engine {

RectTransform* Graphic::rectTransform() const { return gameObject().GetComponent<RectTransform>(); }

Rect Graphic::screenRect() const { return RectTransform::FrameOf(gameObject()).ScreenRect(); }

bool Graphic::HitTest(glm::vec2 screenPoint) const { return screenRect().Contains(screenPoint); }

}  // namespace Engine
