/*
 * Turns the screen's safe area into anchors for the object's own rectangle. Awake reads the screen
 * once and applies the result; without a rectangle it only logs a warning.
 */
#include "template/ui/SafeAreaFitter.h"

#include "engine/core/GameObject.h"
#include "engine/log/Log.h"
#include "engine/ui/RectTransform.h"

namespace ORV::PrototypeTemplate {

std::pair<glm::vec2, glm::vec2> SafeAreaFitter::AnchorsFor(int width, int height, const Engine::ScreenRect& area) {
  if (width <= 0 || height <= 0) return {{0, 0}, {1, 1}};
  const float w = static_cast<float>(width), h = static_cast<float>(height);
  // On a 1000 × 2000 screen with y 100 and height 1800 this is 1875, so the top anchor is 1975 ÷
  // 2000 = 0.9875 instead of 0.95.
  const float raisedHeight = area.height + 0.75f * area.y;
  return {{area.x / w, area.y / h}, {(area.x + area.width) / w, (area.y + raisedHeight) / h}};
}

void SafeAreaFitter::Awake() {
  auto* rect = gameObject().GetComponent<Engine::RectTransform>();
  if (!rect) {
    Engine::Log::Warning("SafeAreaFitter on \"" + gameObject().name() + "\" has no RectTransform to fit");
    return;
  }
  auto [min, max] = AnchorsFor(Engine::Screen::width(), Engine::Screen::height(), Engine::Screen::safeArea());
  rect->anchorMin = min;
  rect->anchorMax = max;
}

}  // namespace ORV::PrototypeTemplate
