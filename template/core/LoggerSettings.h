#pragma once
// The tag and colour a class uses for all its log lines.

#include <string>

#include "engine/text/Color.h"
#include "template/core/NullableText.h"

namespace ORV::PrototypeTemplate {

/// Red, green, blue and alpha, each 0..1: the engine's colour.
using Engine::Color;

class LoggerSettings {
 public:
  /// White lines under `tag` ("DataManager"); an empty tag is allowed, a null one fails with
  /// "Object is null".
  explicit LoggerSettings(NullableText tag);
  LoggerSettings(NullableText tag, Color color);

  const std::string& Tag() const { return _tag; }
  const Color& GetColor() const { return _color; }

 private:
  std::string _tag;
  Color _color;
};

/// "RRGGBBAA", eight upper-case hexadecimal digits; each channel × 255, rounded, clamped to 0–255.
std::string ColorText(const Color& color);

}  // namespace ORV::PrototypeTemplate
