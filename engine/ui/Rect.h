#pragma once
// An axis-aligned rectangle: x, y of its bottom-left corner, width and height.

#include <glm/glm.hpp>

#include "engine/core/Screen.h"

namespace Engine {

struct Rect {
  float x = 0, y = 0, width = 0, height = 0;

  float xMin() const { return x; }
  float yMin() const { return y; }
  float xMax() const { return x + width; }
  float yMax() const { return y + height; }
  glm::vec2 min() const { return {x, y}; }
  glm::vec2 max() const { return {x + width, y + height}; }
  glm::vec2 center() const { return {x + width * 0.5f, y + height * 0.5f}; }
  glm::vec2 size() const { return {width, height}; }
  /// Inside, bottom and left edges included, top and right excluded; works for negative sizes.
  bool Contains(const glm::vec2& p) const;
  static Rect MinMax(const glm::vec2& min, const glm::vec2& max) {
    return {min.x, min.y, max.x - min.x, max.y - min.y};
  }
  ScreenRect ToScreenRect() const { return {x, y, width, height}; }
  friend bool operator==(const Rect&, const Rect&) = default;
};

}  // namespace Engine
