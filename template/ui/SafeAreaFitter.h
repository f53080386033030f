#pragma once
// Fits its own rectangle's anchors to the screen's safe area once, when it is created, with the
// top edge raised by three quarters of the bottom inset. Not refitted later.

#include <glm/glm.hpp>
#include <utility>

#include "engine/core/Component.h"
#include "engine/core/Screen.h"

namespace ORV::PrototypeTemplate {

class SafeAreaFitter : public Engine::Component {
 public:
  /// Anchors (min, max) for `area` on a `width` × `height` screen: min = (x ÷ W, y ÷ H),
  /// max = ((x + width) ÷ W, (y + height + 0.75 × y) ÷ H). The whole parent on a screen with no size.
  static std::pair<glm::vec2, glm::vec2> AnchorsFor(int width, int height, const Engine::ScreenRect& area);

  void Awake() override;
};

}  // namespace ORV::PrototypeTemplate
