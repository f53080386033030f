#pragma once
// A colour with red, green, blue and alpha channels, each a real from 0 to 1.

#include <cstdint>

namespace ORV::PrototypeTemplate {

struct Color {
  float r = 1.0f;
  float g = 1.0f;
  float b = 1.0f;
  float a = 1.0f;

  static constexpr Color White() { return Color{1.0f, 1.0f, 1.0f, 1.0f}; }
  /// From 0–255 channels: Color::FromBytes(24, 230, 241, 255).
  static constexpr Color FromBytes(std::uint8_t r, std::uint8_t g, std::uint8_t b, std::uint8_t a = 255) {
    return Color{r / 255.0f, g / 255.0f, b / 255.0f, a / 255.0f};
  }
  friend bool operator==(const Color&, const Color&) = default;
};

}  // namespace ORV::PrototypeTemplate
