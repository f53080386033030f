/*
 * Turns the screen's safe area into anchors and writes them to the RectTransform. Apply remembers
 * the values it used, and LateUpdate compares them with the current ones so that it refits only
 * after a change.
 */
#include "engine/ui/SafeArea.h"

#include "engine/core/GameObject.h"
#include "engine/log/Log.h"
#include "engine/ui/RectTransform.h"

namespace Engine {

std::pair<glm::vec2, glm::vec2> SafeArea::AnchorsFor(int width, int height, const ScreenRect& area) {
  if (width <= 0 || height <= 0) return {{0, 0}, {1, 1}};
  glm::vec2 size(static_cast<float>(width), static_cast<float>(height));
  // An area from y 100 to 1900 on a screen 2000 high gives anchors 0.05 and 0.95.
  glm::vec2 min = glm::vec2(area.x, area.y) / size;
  glm::vec2 max = glm::vec2(area.x + area.width, area.y + area.height) / size;
  return {glm::clamp(min, 0.0f, 1.0f), glm::clamp(max, 0.0f, 1.0f)};
}

void SafeArea::Apply() {
  // Stored before the RectTransform check, so a missing one is not warned about every frame.
  _width = Screen::width();
  _height = Screen::height();
  _area = Screen::safeArea();
  auto* rect = gameObject().GetComponent<RectTransform>();
  if (!rect) {
    Log::Warning("SafeArea on \"" + gameObject().name() + "\" has no RectTransform to fit");
    return;
  }
  auto [min, max] = AnchorsFor(_width, _height, _area);
  rect->anchorMin = min;
  rect->anchorMax = max;
  rect->anchoredPosition = {0, 0};
  rect->sizeDelta = {0, 0};
}

void SafeArea::LateUpdate() {
  if (Screen::width() != _width || Screen::height() != _height || !(Screen::safeArea() == _area)) Apply();
}

}  // namespace Engine
