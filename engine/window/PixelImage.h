#pragma once
// An RGBA picture in memory, rows top-down, and its PNG form.

#include <cstdint>
#include <glm/glm.hpp>
#include <optional>
#include <string>
#include <vector>

namespace Engine {

struct PixelImage {
  int width = 0;
  int height = 0;
  /// width × height × 4 bytes, the top row first.
  std::vector<std::uint8_t> rgba;

  bool empty() const { return width <= 0 || height <= 0; }
  /// The pixel at column `x`, row `y` counted from the BOTTOM (screen convention), as 0..255.
  glm::u8vec4 AtScreen(int x, int y) const;
  /// Reverses the row order (GL reads bottom-up).
  void FlipRows();
};

/// Writes `image` as a PNG; false (and `error` set) when the file cannot be written.
bool WritePng(const std::string& path, const PixelImage& image, std::string* error = nullptr);
/// Reads a PNG (or any format the image loader knows) as RGBA; nothing when it cannot.
std::optional<PixelImage> ReadPng(const std::string& path, std::string* error = nullptr);

}  // namespace Engine
