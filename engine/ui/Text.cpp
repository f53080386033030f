/*
 * Splits a label into coloured runs; empty literal text yields none.
 */
#include "engine/ui/Text.h"

namespace Engine {

std::vector<TextRun> Text::Runs() const {
  if (richText) return ParseRichText(text, color);
  if (text.empty()) return {};
  return {TextRun{text, color}};
}

}  // namespace Engine
