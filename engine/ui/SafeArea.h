#pragma once
// Fits the RectTransform on its object to the screen's safe area (free of notches and rounded
// corners), as anchors of a full-screen parent, with no offsets. On the desktop the safe area is
// the whole window unless one is set. Refits whenever the screen size or the safe area changes.

#include <glm/glm.hpp>
#include <utility>

#include "engine/core/Component.h"
#include "engine/core/Screen.h"

namespace Engine {

class SafeArea : public Component {
 public:
  /// Anchors (min, max) that cover `area` on a `width` × `height` screen; the whole parent when the
  /// screen has no size.
  static std::pair<glm::vec2, glm::vec2> AnchorsFor(int width, int height, const ScreenRect& area);

  /// Fits now.
  void Apply();
  void Awake() override { Apply(); }
  void LateUpdate() override;

 private:
  int _width = -1, _height = -1;
  ScreenRect _area;
};

}  // namespace Engine
