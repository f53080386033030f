/*
 * Forwards every read and write to the ScreenState of the current runtime. Nothing is stored here,
 * so each call depends on which runtime is current.
 */
#include "engine/core/Screen.h"

#include "engine/core/Runtime.h"

namespace Engine {

int Screen::width() { return Runtime::Current().screen().width; }
int Screen::height() { return Runtime::Current().screen().height; }
float Screen::dpi() { return Runtime::Current().screen().dpi; }

// Without an explicit area the rectangle is built from the size at each call, so it follows later
// size changes.
ScreenRect Screen::safeArea() {
  const ScreenState& s = Runtime::Current().screen();
  if (s.hasSafeArea) return s.safeArea;
  return ScreenRect{0, 0, static_cast<float>(s.width), static_cast<float>(s.height)};
}

void Screen::Set(int width, int height, float dpi) {
  ScreenState& s = Runtime::Current().screen();
  s.width = width;
  s.height = height;
  s.dpi = dpi;
}

void Screen::SetSafeArea(const ScreenRect& area) {
  ScreenState& s = Runtime::Current().screen();
  s.hasSafeArea = true;
  s.safeArea = area;
}

void Screen::ClearSafeArea() { Runtime::Current().screen().hasSafeArea = false; }

}  // namespace Engine
