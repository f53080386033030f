/*
 * Cuts an image's rectangle and its texture coordinates by the same fraction, so a fill reveals
 * the picture without squeezing it; drawRect and drawUv must stay in step.
 */
#include "engine/ui/Image.h"

#include <algorithm>
#include <cmath>

namespace Engine {

void Image::SetFillAmount(float amount) { _fillAmount = std::isnan(amount) ? 0.0f : std::clamp(amount, 0.0f, 1.0f); }

Rect Image::drawRect() const {
  Rect r = screenRect();
  if (type != ImageType::Filled) return r;
  if (fillMethod == FillMethod::Horizontal) {
    float w = r.width * _fillAmount;
    // Keeps the right edge fixed: width 200 at 0.25 draws 50 pixels starting 150 further right,
    // matching u from 0.75 to 1.
    if (fillOrigin == FillOrigin::End) r.x += r.width - w;
    r.width = w;
  } else {
    float h = r.height * _fillAmount;
    if (fillOrigin == FillOrigin::End) r.y += r.height - h;
    r.height = h;
  }
  return r;
}

glm::vec4 Image::drawUv() const {
  if (type != ImageType::Filled) return {0, 0, 1, 1};
  float f = _fillAmount;
  bool end = fillOrigin == FillOrigin::End;
  if (fillMethod == FillMethod::Horizontal) return end ? glm::vec4(1 - f, 0, 1, 1) : glm::vec4(0, 0, f, 1);
  return end ? glm::vec4(0, 1 - f, 1, 1) : glm::vec4(0, 0, 1, f);
}

}  // namespace Engine
