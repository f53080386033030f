/*
 * Works out how many pixels one canvas unit covers and how large the screen is in those units.
 * Nested canvases take their settings from the top-most canvas, so one hierarchy shares one scale,
 * read afresh from the screen on each query.
 */
#include "engine/ui/Canvas.h"

#include <algorithm>
#include <cmath>

#include "engine/core/GameObject.h"
#include "engine/core/Runtime.h"
#include "engine/ui/EventSystem.h"

namespace Engine {

float Canvas::ScaleFor(glm::vec2 screen, glm::vec2 reference, float match) {
  if (reference.x <= 0 || reference.y <= 0 || screen.x <= 0 || screen.y <= 0) return 1.0f;
  // Blending logarithms lets a doubling and a halving cancel out. Screen 2160 × 1920 with
  // reference 1080 × 1920 gives logW 1 and logH 0, so match 0.5 yields 2^0.5, about 1.41.
  float logW = std::log2(screen.x / reference.x);
  float logH = std::log2(screen.y / reference.y);
  float t = std::clamp(match, 0.0f, 1.0f);
  return std::exp2(logW + (logH - logW) * t);
}

const Canvas& Canvas::rootCanvas() const {
  const Canvas* root = this;
  // The climb continues past the first canvas found, so the highest one wins.
  for (Transform* t = transform().parent(); t; t = t->parent())
    if (auto* c = t->gameObject().GetComponent<Canvas>()) root = c;
  return *root;
}

bool Canvas::isRootCanvas() const { return &rootCanvas() == this; }

float Canvas::scaleFactor() const {
  const Canvas& root = rootCanvas();
  if (root.scaleMode == CanvasScaleMode::ConstantPixelSize)
    return root.constantScaleFactor > 0 ? root.constantScaleFactor : 1.0f;
  return ScaleFor({static_cast<float>(Screen::width()), static_cast<float>(Screen::height())}, root.referenceResolution,
                  root.matchWidthOrHeight);
}

Rect Canvas::canvasRect() const {
  float s = scaleFactor();
  return {0, 0, static_cast<float>(Screen::width()) / s, static_cast<float>(Screen::height()) / s};
}

void Canvas::Awake() { EventSystem::Ensure(gameObject().scene().runtime()); }

}  // namespace Engine
