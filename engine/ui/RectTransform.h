#pragma once
// The layout rectangle of a UI element, placed inside its parent's rectangle by anchors (fractions of
// the parent), a pivot (fraction of itself), an anchored position and a size difference, all in
// canvas units. The object's Transform still gives the hierarchy; its local scale (x, y) scales the
// element about its pivot. Rotation is not used by the UI. Layout is computed when asked, from the
// current screen, so a resize re-lays everything out with no extra call.

#include <glm/glm.hpp>

#include "engine/core/Component.h"
#include "engine/ui/Rect.h"

namespace Engine {

class Canvas;
class GameObject;

/// How a UI object's local units map to screen pixels: screen = offset + scale × local, and its own
/// rectangle in local units.
struct UiFrame {
  glm::vec2 offset{0.0f};
  glm::vec2 scale{1.0f};
  Rect rect;
  glm::vec2 ToScreen(glm::vec2 local) const { return offset + scale * local; }
  glm::vec2 ToLocal(glm::vec2 screen) const;
  Rect ScreenRect() const;
};

class RectTransform : public Component {
 public:
  /// Lower-left anchor, fraction of the parent rectangle; (0.5, 0.5) is its centre.
  glm::vec2 anchorMin{0.5f, 0.5f};
  /// Upper-right anchor; equal to anchorMin pins the element to a point, different stretches it.
  glm::vec2 anchorMax{0.5f, 0.5f};
  /// The element's own reference point, fraction of its size; (0, 0) bottom left.
  glm::vec2 pivot{0.5f, 0.5f};
  /// Pivot position relative to the anchor point (the anchors' box blended by the pivot).
  glm::vec2 anchoredPosition{0.0f};
  /// Size minus the anchors' box size; the size itself when the anchors are pinned.
  glm::vec2 sizeDelta{100.0f, 100.0f};

  /// Stretches to fill the parent: anchors (0, 0)-(1, 1), no offsets.
  void FillParent();
  void SetAnchoredPositionX(float x) { anchoredPosition.x = x; }
  void SetAnchoredPositionY(float y) { anchoredPosition.y = y; }
  /// Sets the width (axis 0) or height (axis 1) in canvas units, keeping the anchors.
  void SetSizeWithCurrentAnchors(int axis, float size);

  /// The rectangle in canvas units relative to the pivot: (−pivot × size, size). `rect().width`.
  Rect rect() const;
  /// The rectangle in screen pixels (origin bottom left), scales included.
  Rect screenRect() const;
  /// Where this element's local units land on the screen.
  UiFrame frame() const;
  /// The parent's frame this element is laid out in (the screen when it has no UI parent).
  UiFrame parentFrame() const;
  /// The root canvas above, or nullptr.
  Canvas* canvas() const;

  /// Frame of any UI object: a root canvas fills the screen, a RectTransform lays itself out, any other
  /// object passes its parent's frame through; no parent means the screen in pixels.
  static UiFrame FrameOf(const GameObject& object);
  /// FrameOf(object).rect, without working out the screen offsets and scales.
  static Rect RectOf(const GameObject& object);
  /// The layout of an element with these values inside `parent`.
  static UiFrame Layout(const UiFrame& parent, glm::vec2 anchorMin, glm::vec2 anchorMax, glm::vec2 pivot,
                        glm::vec2 anchoredPosition, glm::vec2 sizeDelta, glm::vec2 localScale);
};

}  // namespace Engine
