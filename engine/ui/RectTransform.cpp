/*
 * Computes layout on demand by walking up the hierarchy. FrameOf and frame call each other level
 * by level until a root canvas or the top of the tree ends the recursion, and Layout then places
 * each element in its parent's frame on the way back. RectOf and rect make the same walk for
 * rectangles alone. No result is cached, so a query costs a walk over the ancestors.
 */
#include "engine/ui/RectTransform.h"

#include <algorithm>

#include "engine/core/GameObject.h"
#include "engine/core/Screen.h"
#include "engine/ui/Canvas.h"

namespace Engine {
namespace {

UiFrame ScreenFrame() {
  return {{0, 0}, {1, 1}, {0, 0, static_cast<float>(Screen::width()), static_cast<float>(Screen::height())}};
}

}  // namespace

glm::vec2 UiFrame::ToLocal(glm::vec2 screen) const {
  // A zero scale flattens the axis and has no inverse, so that coordinate becomes 0 instead of a
  // division by zero.
  glm::vec2 d = screen - offset;
  return {scale.x != 0 ? d.x / scale.x : 0.0f, scale.y != 0 ? d.y / scale.y : 0.0f};
}

Rect UiFrame::ScreenRect() const {
  // A negative scale or size swaps the corners, so they are sorted to keep the width and height
  // from going negative.
  glm::vec2 a = ToScreen(rect.min()), b = ToScreen(rect.max());
  return Rect::MinMax(glm::min(a, b), glm::max(a, b));
}

namespace {

// The rectangle of an element laid out in a parent rectangle `p`: Layout's rect, the same
// operations in the same order, without the screen offset and scale it does not depend on.
Rect LayoutRect(const Rect& p, glm::vec2 anchorMin, glm::vec2 anchorMax, glm::vec2 pivot, glm::vec2 sizeDelta) {
  glm::vec2 a0 = p.min() + anchorMin * p.size();
  glm::vec2 a1 = p.min() + anchorMax * p.size();
  glm::vec2 size = (a1 - a0) + sizeDelta;
  return {-pivot.x * size.x, -pivot.y * size.y, size.x, size.y};
}

}  // namespace

UiFrame RectTransform::Layout(const UiFrame& parent, glm::vec2 anchorMin, glm::vec2 anchorMax, glm::vec2 pivot,
                              glm::vec2 anchoredPosition, glm::vec2 sizeDelta, glm::vec2 localScale) {
  const Rect& p = parent.rect;
  glm::vec2 a0 = p.min() + anchorMin * p.size();
  glm::vec2 a1 = p.min() + anchorMax * p.size();
  // Anchors are measured from p.min() because the parent's local origin is its pivot, not its
  // corner. In a parent rectangle from 0 to 800 with both anchors at 0.5 and a position of 10, the
  // pivot lands at 410; a parent scale of 2 with no offset makes that pixel 820.
  glm::vec2 pivotPos = a0 + (a1 - a0) * pivot + anchoredPosition;
  UiFrame out;
  out.offset = parent.ToScreen(pivotPos);
  out.scale = parent.scale * localScale;
  // localScale changes only the mapping to pixels, so children are still laid out in the unscaled
  // size.
  out.rect = LayoutRect(p, anchorMin, anchorMax, pivot, sizeDelta);
  return out;
}

Rect RectTransform::RectOf(const GameObject& object) {
  // FrameOf's walk, keeping only the rectangles.
  if (auto* canvas = object.GetComponent<Canvas>(); canvas && canvas->isRootCanvas()) return canvas->canvasRect();
  if (auto* rt = object.GetComponent<RectTransform>()) return rt->rect();
  if (Transform* parent = object.transform().parent()) return RectOf(parent->gameObject());
  return ScreenFrame().rect;
}

UiFrame RectTransform::FrameOf(const GameObject& object) {
  // The root canvas has to be tested before the RectTransform: frame() on a root canvas calls back
  // here, and the other order would recurse without end.
  if (auto* canvas = object.GetComponent<Canvas>(); canvas && canvas->isRootCanvas()) {
    UiFrame f;
    f.scale = glm::vec2(canvas->scaleFactor());
    f.rect = canvas->canvasRect();
    return f;
  }
  if (auto* rt = object.GetComponent<RectTransform>()) return rt->frame();
  if (Transform* parent = object.transform().parent()) return FrameOf(parent->gameObject());
  return ScreenFrame();
}

UiFrame RectTransform::parentFrame() const {
  Transform* parent = transform().parent();
  return parent ? FrameOf(parent->gameObject()) : ScreenFrame();
}

UiFrame RectTransform::frame() const {
  if (auto* c = gameObject().GetComponent<Canvas>(); c && c->isRootCanvas()) return FrameOf(gameObject());
  glm::vec3 s = transform().localScale();
  return Layout(parentFrame(), anchorMin, anchorMax, pivot, anchoredPosition, sizeDelta, {s.x, s.y});
}

Rect RectTransform::rect() const {
  // frame().rect, without the screen offsets and scales of every level above (a gauge reads its
  // width every frame).
  if (auto* c = gameObject().GetComponent<Canvas>(); c && c->isRootCanvas()) return RectOf(gameObject());
  Transform* parent = transform().parent();
  const Rect p = parent ? RectOf(parent->gameObject()) : ScreenFrame().rect;
  return LayoutRect(p, anchorMin, anchorMax, pivot, sizeDelta);
}

Rect RectTransform::screenRect() const { return frame().ScreenRect(); }

Canvas* RectTransform::canvas() const {
  // The loop does not stop at the first canvas, so the outermost one wins over those nested in it.
  Canvas* found = nullptr;
  for (const Transform* t = &transform(); t; t = t->parent())
    if (auto* c = t->gameObject().GetComponent<Canvas>()) found = c;
  return found;
}

void RectTransform::FillParent() {
  anchorMin = {0, 0};
  anchorMax = {1, 1};
  anchoredPosition = {0, 0};
  sizeDelta = {0, 0};
}

void RectTransform::SetSizeWithCurrentAnchors(int axis, float size) {
  axis = std::clamp(axis, 0, 1);
  // With anchors 0 and 1 in a parent 800 wide the span is 800, so a size of 300 stores a sizeDelta
  // of -500.
  float anchorsSpan = (anchorMax[axis] - anchorMin[axis]) * parentFrame().rect.size()[axis];
  sizeDelta[axis] = size - anchorsSpan;
}

}  // namespace Engine
