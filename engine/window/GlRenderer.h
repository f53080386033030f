#pragma once
// The window renderer: an SDL2 window with an OpenGL 3.3 core context (through libepoxy), drawing
// the cameras' views of the meshes, world text, trails, particles and debug lines (each camera only
// the layers of its culling mask), then the UI with its sprites.

#include <map>
#include <memory>
#include <string>
#include <vector>

#include <glm/glm.hpp>

#include "engine/render/FrameDrawList.h"
#include "engine/window/Renderer.h"

struct SDL_Window;

namespace Engine {

class GlProgram;
struct SdlLibrary;
class SpriteTextures;
class TextTextures;

struct WindowOptions {
  std::string title = "Engine";
  /// Window size in screen points; typical 960 × 540.
  int width = 960;
  int height = 540;
  /// Wait for the display's refresh when showing a frame.
  bool vsync = true;
  bool resizable = true;
  /// The TrueType font for every label.
  std::string fontPath = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";
};

class GlRenderer : public Renderer {
 public:
  /// Opens the window and its GL context; nothing (with `error` saying why) when there is no
  /// display or no OpenGL 3.3. When SDL falls back to its offscreen driver on its own, that counts
  /// as no display; asking for it with SDL_VIDEODRIVER=offscreen is honoured.
  static std::unique_ptr<GlRenderer> Open(const WindowOptions& options, std::string& error);
  ~GlRenderer() override;
  GlRenderer(const GlRenderer&) = delete;
  GlRenderer& operator=(const GlRenderer&) = delete;

  void Render(Runtime& runtime) override;
  bool Capture(Runtime& runtime, PixelImage& out) override;
  /// Drawable size in pixels.
  glm::ivec2 size() const override;
  /// Window size in screen points (what SDL's mouse events count in).
  glm::ivec2 windowSize() const;
  /// Draws the frame into the back buffer without showing it.
  void Draw(Runtime& runtime);

  SDL_Window* window() const { return _window; }
  /// The SDL video driver in use ("x11", "offscreen", ...).
  std::string videoDriver() const;
  /// Cached text textures (tests and tools read it).
  const TextTextures& texts() const { return *_texts; }
  /// Cached sprite textures.
  const SpriteTextures& sprites() const { return *_sprites; }

 private:
  GlRenderer() = default;
  bool Initialise(const WindowOptions& options, std::string& error);
  struct GpuMesh;
  GpuMesh& Upload(const std::shared_ptr<const Mesh>& mesh);
  void DrawMeshes(const FrameDrawList& frame, const CameraView& view, const glm::mat4& viewProjection,
                  bool transparent);
  void DrawWorldTexts(const FrameDrawList& frame, const CameraView& view, const glm::mat4& viewProjection);
  void DrawBackdrop(const CameraView& view, const SceneLighting& lighting);
  void DrawUi(const FrameDrawList& frame);
  void DrawText(const std::vector<TextRun>& runs, int pixelSize, TextAlignment alignment, glm::vec2 boxSize,
                const glm::vec3& origin, const glm::vec3& right, const glm::vec3& up, float unitsPerPixel,
                const glm::mat4& viewProjection);
  void DrawColored(const std::vector<ColorVertex>& vertices, unsigned mode, const glm::mat4& viewProjection,
                   unsigned texture = 0);

  const SdlLibrary* _sdl = nullptr;  // set once the SDL libraries are open
  SDL_Window* _window = nullptr;
  void* _context = nullptr;
  bool _ttfStarted = false;
  std::unique_ptr<GlProgram> _litProgram, _colorProgram;
  std::unique_ptr<TextTextures> _texts;
  std::unique_ptr<SpriteTextures> _sprites;
  std::vector<ColorVertex> _scratch;
  struct GpuMesh {
    std::weak_ptr<const Mesh> source;
    unsigned vao = 0, vbo = 0, ebo = 0;
    int indexCount = 0;
    float radius = 0;  // of the vertices about the mesh's origin
  };
  std::map<const Mesh*, GpuMesh> _meshes;
  unsigned _streamVao = 0, _streamVbo = 0;
};

}  // namespace Engine
