#pragma once
// The screen (window) the game draws to, in pixels with the origin at the bottom left.

#include <glm/glm.hpp>

namespace Engine {

/// A rectangle in pixels: x, y of the bottom-left corner, width and height.
struct ScreenRect {
  float x = 0, y = 0, width = 0, height = 0;
  bool Contains(const glm::vec2& p) const { return p.x >= x && p.y >= y && p.x < x + width && p.y < y + height; }
  friend bool operator==(const ScreenRect&, const ScreenRect&) = default;
};

/// Size, density and safe area of the current runtime's screen.
struct Screen {
  static int width();
  static int height();
  /// Dots per inch; 0 when unknown.
  static float dpi();
  /// The part of the screen free of notches and rounded corners; the whole screen unless set.
  static ScreenRect safeArea();
  static void Set(int width, int height, float dpi);
  static void SetSafeArea(const ScreenRect& area);
  static void ClearSafeArea();
};

/// What Screen reads; one per runtime. Headless default: a 1080 × 1920 portrait phone at 440 dpi.
struct ScreenState {
  int width = 1080;
  int height = 1920;
  float dpi = 440.0f;
  bool hasSafeArea = false;
  ScreenRect safeArea;
};

}  // namespace Engine
