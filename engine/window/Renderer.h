#pragma once
// Draws a runtime's scene somewhere: a window (GlRenderer) or nowhere (NullRenderer).

#include <glm/glm.hpp>

#include "engine/window/PixelImage.h"

namespace Engine {

class Runtime;

class Renderer {
 public:
  virtual ~Renderer() = default;
  /// Draws the current frame of `runtime` and shows it.
  virtual void Render(Runtime& runtime) = 0;
  /// Draws the current frame of `runtime` and reads it back; nothing drawn or read answers false.
  virtual bool Capture(Runtime& runtime, PixelImage& out) = 0;
  /// Drawable size in pixels (0 × 0 when nothing is drawn).
  virtual glm::ivec2 size() const = 0;
};

/// The headless renderer: draws nothing and cannot capture.
class NullRenderer : public Renderer {
 public:
  void Render(Runtime&) override {}
  bool Capture(Runtime&, PixelImage&) override { return false; }
  glm::ivec2 size() const override { return {0, 0}; }
};

}  // namespace Engine
