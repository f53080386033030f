/*
 * Looks up, flips, saves and loads RGBA pictures held as one tightly packed byte array, top row
 * first, with stb_image doing the file work.
 */
#include "engine/window/PixelImage.h"

#include <stb_image.h>
#include <stb_image_write.h>

#include <algorithm>
#include <cstring>

namespace Engine {

glm::u8vec4 PixelImage::AtScreen(int x, int y) const {
  if (x < 0 || y < 0 || x >= width || y >= height) return glm::u8vec4(0);
  // Row 0 on screen is the last one stored: with a height of 540, y = 0 reads row 539 and y = 539
  // reads row 0.
  const size_t row = static_cast<size_t>(height - 1 - y);
  const std::uint8_t* p = rgba.data() + (row * static_cast<size_t>(width) + static_cast<size_t>(x)) * 4;
  return {p[0], p[1], p[2], p[3]};
}

void PixelImage::FlipRows() {
  const size_t stride = static_cast<size_t>(width) * 4;
  // Swaps rows in place from both ends inward; the middle row of an odd height stays where it is.
  for (int top = 0, bottom = height - 1; top < bottom; ++top, --bottom)
    std::swap_ranges(rgba.begin() + static_cast<std::ptrdiff_t>(top * stride),
                     rgba.begin() + static_cast<std::ptrdiff_t>((top + 1) * stride),
                     rgba.begin() + static_cast<std::ptrdiff_t>(bottom * stride));
}

bool WritePng(const std::string& path, const PixelImage& image, std::string* error) {
  // The writer reads width × height × 4 bytes from a bare pointer, so a buffer of another size
  // must be refused first.
  if (image.empty() || image.rgba.size() != static_cast<size_t>(image.width) * static_cast<size_t>(image.height) * 4) {
    if (error) *error = "the image is empty";
    return false;
  }
  if (!stbi_write_png(path.c_str(), image.width, image.height, 4, image.rgba.data(), image.width * 4)) {
    if (error) *error = "cannot write " + path;
    return false;
  }
  return true;
}

std::optional<PixelImage> ReadPng(const std::string& path, std::string* error) {
  int w = 0, h = 0, channels = 0;
  // Asking for 4 channels makes the loader expand grey or RGB files to RGBA, so `channels` (the
  // file's own count) is not needed.
  stbi_uc* data = stbi_load(path.c_str(), &w, &h, &channels, 4);
  if (!data) {
    if (error) *error = path + ": " + (stbi_failure_reason() ? stbi_failure_reason() : "unreadable");
    return std::nullopt;
  }
  PixelImage image;
  image.width = w;
  image.height = h;
  image.rgba.assign(data, data + static_cast<size_t>(w) * static_cast<size_t>(h) * 4);
  stbi_image_free(data);
  return image;
}

}  // namespace Engine
