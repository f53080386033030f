#pragma once
// The walk shared by drawing and pointer hits: every graphic of every enabled root canvas, back to
// front. Root canvases go by sortingOrder, then scene order; inside a canvas a parent comes before
// its children and earlier siblings before later ones, so later siblings are drawn (and hit) on top.
// Inactive objects, disabled components and disabled nested canvases are left out.

#include <vector>

#include "engine/ui/CanvasGroup.h"

namespace Engine {

class Canvas;
class Graphic;
class Scene;

struct UiGraphicEntry {
  Graphic* graphic;
  /// The root canvas it belongs to.
  Canvas* canvas;
  /// The combined effect of the canvas groups above it.
  UiGroupState group;
};

/// Every drawn graphic of `scene`, back to front.
std::vector<UiGraphicEntry> CollectUiGraphics(const Scene& scene);

}  // namespace Engine
