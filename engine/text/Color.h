#pragma once
// Colours as the UI and text use them: linear RGBA components from 0 to 1.

#include <optional>
#include <string>
#include <string_view>

#include <glm/glm.hpp>

namespace Engine {

/// Red, green, blue and alpha, each 0..1 (opaque white is (1, 1, 1, 1)).
using Color = glm::vec4;

namespace Colors {
inline constexpr Color White{1, 1, 1, 1};
inline constexpr Color Black{0, 0, 0, 1};
inline constexpr Color Red{1, 0, 0, 1};
inline constexpr Color Clear{0, 0, 0, 0};
}  // namespace Colors

/// Reads "#RGB", "#RRGGBB", "#RRGGBBAA" (the '#' is required) or a basic colour name ("red",
/// "white", ...); nothing for anything else.
std::optional<Color> ParseHtmlColor(std::string_view text);

/// "RRGGBBAA" in upper-case hex, each channel rounded to the nearest of 0..255.
std::string ColorToHex(const Color& color);

}  // namespace Engine
