#pragma once
// A coloured rectangle, solid or textured, optionally drawn only in part (a bar's fill).

#include <glm/glm.hpp>
#include <string>

#include "engine/ui/Graphic.h"

namespace Engine {

/// Simple stretches the sprite over the rectangle; Sliced keeps the sprite's border at its size
/// (one sprite pixel per canvas unit) and stretches the middle; Filled draws only `fillAmount`.
enum class ImageType { Simple, Filled, Sliced };
enum class FillMethod { Horizontal, Vertical };
/// Which edge a fill grows from: the left or bottom edge (Start) or the right or top edge (End).
enum class FillOrigin { Start = 0, End = 1 };

class Image : public Graphic {
 public:
  /// Sprite name (see engine/ui/Sprite.h), drawn tinted by `color`; empty, or a name the runtime's
  /// SpriteLibrary does not know, draws a solid rectangle in `color`.
  std::string sprite;
  /// Filled images draw only `fillAmount` of their rectangle.
  ImageType type = ImageType::Simple;
  FillMethod fillMethod = FillMethod::Horizontal;
  FillOrigin fillOrigin = FillOrigin::Start;

  /// 0..1; 1 draws the whole image.
  float fillAmount() const { return _fillAmount; }
  /// Clamped to [0, 1]; a NaN reads as 0.
  void SetFillAmount(float amount);

  /// The part that is drawn, in screen pixels (all of it unless Filled).
  Rect drawRect() const;
  /// The texture coordinates of drawRect: (u0, v0, u1, v1), (0, 0, 1, 1) for the whole image.
  glm::vec4 drawUv() const;

 private:
  float _fillAmount = 1.0f;
};

}  // namespace Engine
