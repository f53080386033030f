#pragma once
// Something a canvas draws and the pointer can hit: the base of Image and Text.

#include "engine/core/Component.h"
#include "engine/text/Color.h"
#include "engine/ui/Rect.h"

namespace Engine {

class RectTransform;

class Graphic : public Component {
 public:
  /// Tint (images) or text colour, alpha included.
  Color color = Colors::White;
  /// Whether the pointer can hit it; a decoration that should let clicks through sets false.
  bool raycastTarget = true;

  /// The RectTransform on the same object, or nullptr (then the graphic fills its parent's frame).
  RectTransform* rectTransform() const;
  /// Where it is drawn, in screen pixels.
  Rect screenRect() const;
  /// Whether `screenPoint` (pixels) hits it, ignoring raycastTarget and groups.
  virtual bool HitTest(glm::vec2 screenPoint) const;
};

}  // namespace Engine
