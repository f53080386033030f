#pragma once
// Rich-text colour markup: "<color=#RRGGBBAA>red</color> plain" becomes coloured runs that a
// renderer draws one after the other.

#include <string>
#include <string_view>
#include <vector>

#include "engine/text/Color.h"

namespace Engine {

/// A piece of text drawn in one colour.
struct TextRun {
  std::string text;
  Color color;
  friend bool operator==(const TextRun&, const TextRun&) = default;
};

/// Splits `text` into runs. Text outside colour tags gets `baseColor`; a tag's colour replaces it,
/// with its alpha multiplied by the base alpha so that fading a label fades its tagged parts too.
/// Tags nest; "</color>" closes the innermost one; an unclosed tag colours to the end. Anything that
/// is not a well-formed colour tag (an unknown tag, a bad colour, a stray "</color>") stays literal
/// text. Neighbouring runs of one colour are merged; empty runs are dropped.
std::vector<TextRun> ParseRichText(std::string_view text, const Color& baseColor);

/// The text without its colour tags, as it reads on screen.
std::string StripRichText(std::string_view text);

}  // namespace Engine
