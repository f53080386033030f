#pragma once
// Colours as the UI and text use them: linear RGBA components from 0 to 1.

#include <cstdint>
#include <glm/glm.hpp>
#include <optional>
#include <string>
#include <string_view>

namespace Engine {

/// Red, green, blue and alpha, each 0..1 (opaque white is (1, 1, 1, 1)).
using Color = glm::vec4;

namespace Colors {
inline constexpr Color White{1, 1, 1, 1};
inline constexpr Color Black{0, 0, 0, 1};
inline constexpr Color Red{1, 0, 0, 1};
inline constexpr Color Clear{0, 0, 0, 0};
}  // namespace Colors

/// From 0–255 channels: ColorFromBytes(24, 230, 241) is opaque (24/255, 230/255, 241/255).
constexpr Color ColorFromBytes(std::uint8_t r, std::uint8_t g, std::uint8_t b, std::uint8_t a = 255) {
  return Color{r / 255.0f, g / 255.0f, b / 255.0f, a / 255.0f};
}

/// Reads "#RGB", "#RRGGBB", "#RRGGBBAA" (the '#' is required) or a basic colour name ("red",
/// "white", ...); nothing for anything else.
std::optional<Color> ParseHtmlColor(std::string_view text);

/// "RRGGBBAA" in upper-case hex: each channel × 255, rounded, clamped to 0..255 (NaN reads as 0).
std::string ColorToHex(const Color& color);

}  // namespace Engine
