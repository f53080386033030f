#pragma once
// What a renderer draws for the UI, as plain data: one item per image or label, back to front, in
// screen pixels with the origin at the bottom left. Build it once per frame after LateUpdate.

#include <string>
#include <vector>

#include <glm/glm.hpp>

#include "engine/text/Color.h"
#include "engine/text/RichText.h"
#include "engine/text/TextAlignment.h"
#include "engine/ui/Rect.h"

namespace Engine {

class Graphic;
class Scene;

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
  /// Image: texture name, empty for a solid rectangle.
  std::string sprite;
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
