/*
 * Sorts the edges before testing, so half-open bounds hold for negative sizes and touching
 * rectangles share no point.
 */
#include "engine/ui/Rect.h"

#include <algorithm>

namespace Engine {

bool Rect::Contains(const glm::vec2& p) const {
  float x0 = std::min(x, x + width), x1 = std::max(x, x + width);
  float y0 = std::min(y, y + height), y1 = std::max(y, y + height);
  return p.x >= x0 && p.x < x1 && p.y >= y0 && p.y < y1;
}

}  // namespace Engine
