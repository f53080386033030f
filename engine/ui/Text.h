#pragma once
// A text label on a canvas.

#include <string>
#include <vector>

#include "engine/text/RichText.h"
#include "engine/text/TextAlignment.h"
#include "engine/ui/Graphic.h"

namespace Engine {

class Text : public Graphic {
 public:
  std::string text;
  /// Point size in canvas units (the renderer multiplies by the canvas scale); 14 by default.
  float fontSize = 14.0f;
  TextAlignment alignment = TextAlignment::UpperLeft;
  /// Parse "<color=...>" tags into runs; otherwise the text is drawn literally.
  bool richText = true;

  Text() { raycastTarget = false; }
  /// Coloured runs to draw, parsed from `text` with `color` as the base.
  std::vector<TextRun> Runs() const;
};

}  // namespace Engine
