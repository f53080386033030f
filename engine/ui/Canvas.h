#pragma once
// The root of a screen-space interface. Everything under it is laid out in canvas units, which a
// scale factor turns into screen pixels, so that a layout made for one reference resolution fits
// other screens.

#include <glm/glm.hpp>

#include "engine/core/Component.h"
#include "engine/ui/Rect.h"

namespace Engine {

enum class CanvasScaleMode {
  ConstantPixelSize,    // one canvas unit = `constantScaleFactor` pixels
  ScaleWithScreenSize,  // scale so the reference resolution fits, blending width and height
};

class Canvas : public Component {
 public:
  CanvasScaleMode scaleMode = CanvasScaleMode::ScaleWithScreenSize;
  /// The resolution the layout was made for; a 1080 × 1920 portrait phone by default.
  glm::vec2 referenceResolution{1080.0f, 1920.0f};
  /// 0 fits the width, 1 fits the height, in between blends the two logarithmically.
  float matchWidthOrHeight = 0.0f;
  float constantScaleFactor = 1.0f;
  /// Root canvases draw in ascending order (later on top); equal orders keep scene order.
  int sortingOrder = 0;

  /// Scale for a `screen`-sized screen: 2^lerp(log2(w / refW), log2(h / refH), match).
  static float ScaleFor(glm::vec2 screen, glm::vec2 reference, float match);
  /// Pixels per canvas unit of this canvas on the current screen (a nested canvas uses its root's).
  float scaleFactor() const;
  /// Not under another canvas: it covers the whole screen.
  bool isRootCanvas() const;
  /// The root canvas above (or this one).
  const Canvas& rootCanvas() const;
  /// The whole screen in this canvas's units: (0, 0, screen width ÷ scale, height ÷ scale).
  Rect canvasRect() const;

  /// Makes sure the runtime has an event system so the canvas's buttons answer.
  void Awake() override;
};

}  // namespace Engine
