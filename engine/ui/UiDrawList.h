#pragma once
// What a renderer draws for the UI, as plain data: one item per image or label, back to front, in
// screen pixels with the origin at the bottom left. Build it once per frame after LateUpdate.

#include <glm/glm.hpp>
#include <string>
#include <vector>

#include "engine/text/Color.h"
#include "engine/text/RichText.h"
#include "engine/text/TextAlignment.h"
#include "engine/ui/Rect.h"

namespace Engine {

class Graphic;
class Scene;

/// One textured rectangle of a sliced image: where (pixels) and which part of the sprite.
struct UiQuad {
  Rect rect;
  glm::vec4 uv{0, 0, 1, 1};
  friend bool operator==(const UiQuad&, const UiQuad&) = default;
};

/// The up to nine parts of `rect` (pixels) for a `spriteSize` sprite with `border` (left, bottom,
/// right, top; sprite pixels) drawn at `pixelsPerSpritePixel`. Borders wider or taller than the
/// rectangle shrink together to fit; parts of zero size are left out.
std::vector<UiQuad> NineSlice(const Rect& rect, glm::vec2 spriteSize, glm::vec4 border, glm::vec2 pixelsPerSpritePixel);

struct UiDrawItem {
  enum class Kind { Image, Text };
  Kind kind = Kind::Image;
  const Graphic* graphic = nullptr;
  /// The element's whole rectangle (pixels).
  Rect rect;
  /// Image: the part to fill (less than rect for a partly filled image); text: the box to lay out in.
  Rect drawRect;
  /// Image: texture coordinates of drawRect (u0, v0, u1, v1).
  glm::vec4 uv{0, 0, 1, 1};
  /// Image tint or text base colour, with the groups' alpha applied.
  Color color = Colors::White;
  /// Image: sprite name, empty for a solid rectangle.
  std::string sprite;
  /// Image: the sprite's PNG file when the runtime's SpriteLibrary knows the sprite, else empty
  /// (the renderer then draws a solid rectangle).
  std::string spriteFile;
  /// Sliced image with a known bordered sprite: its parts (drawn instead of drawRect and uv).
  std::vector<UiQuad> slices;
  /// Text: the coloured runs (groups' alpha applied), font size in pixels, alignment.
  std::vector<TextRun> runs;
  float fontSize = 0;
  TextAlignment alignment = TextAlignment::UpperLeft;
  /// The root canvas's sortingOrder.
  int sortingOrder = 0;
};

/// Every visible image and label of `scene`, back to front. Fully transparent items, empty images
/// (fill 0, zero size) and empty labels are left out.
std::vector<UiDrawItem> BuildUiDrawList(const Scene& scene);

}  // namespace Engine
