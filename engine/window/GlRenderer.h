#pragma once
// The window renderer: an SDL2 window with an OpenGL 3.3 core context (through libepoxy), drawing
// the cameras' views of the meshes, world text, trails, particles and debug lines (each camera only
// the layers of its culling mask), then the UI with its sprites.
//
// Nothing is compiled while the game plays: the programs are built when the window opens, and
// Prewarm (run by the first Draw, or earlier by its owner) uploads every mesh and sprite of the scene
// and draws a stand-in frame that takes every state the frame draws in, so that the driver makes its
// shader variants then. Meshes are drawn instanced: the visible draws of one mesh go in one call,
// their matrices and materials in a per-instance buffer, the opaque ones grouped by mesh and the
// blended ones in their own order (neighbours of one mesh merged). Round built-in shapes drawn small
// (spheres, capsules, cylinders a few pixels wide) use a coarser copy whose outline stays within a
// quarter pixel of the full one; flattened ones keep full detail.

#include <cstdint>
#include <glm/glm.hpp>
#include <map>
#include <memory>
#include <string>
#include <vector>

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
  /// Draws the frame into the back buffer without showing it (prewarming first, the first time).
  void Draw(Runtime& runtime);
  /// Uploads every mesh and sprite of `runtime`'s scene (inactive objects included) and every
  /// built-in shape, then draws a stand-in frame covering every pass, so that later frames upload
  /// only what is new and compile nothing. Runs once; later calls do nothing.
  void Prewarm(Runtime& runtime);
  /// The draw calls the last frame made for meshes, and the meshes they drew (tests read them).
  int lastMeshCalls() const { return _meshCalls; }
  int lastMeshInstances() const { return _meshInstances; }
  /// Triangles the mesh pass of the last frame handed to GL (every instance counted).
  long lastMeshTriangles() const { return _meshTriangles; }
  /// Meshes on the GPU now.
  size_t uploadedMeshes() const { return _meshes.size(); }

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
  void DrawFrame(const FrameDrawList& frame);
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
  // Textured or plain quads of the UI and of labels, gathered while the texture and projection stay
  // the same and drawn in one call by Flush (in order, so what is drawn does not change).
  void QueueQuads(const std::vector<ColorVertex>& quads, const glm::mat4& viewProjection, unsigned texture);
  void Flush();

  const SdlLibrary* _sdl = nullptr;  // set once the SDL libraries are open
  SDL_Window* _window = nullptr;
  void* _context = nullptr;
  bool _ttfStarted = false;
  std::unique_ptr<GlProgram> _litProgram, _colorProgram;
  std::unique_ptr<TextTextures> _texts;
  std::unique_ptr<SpriteTextures> _sprites;
  std::vector<ColorVertex> _scratch, _queued;
  glm::mat4 _queuedViewProjection{1.0f};
  unsigned _queuedTexture = 0;
  struct GpuMesh {
    std::weak_ptr<const Mesh> source;
    unsigned vao = 0, vbo = 0, ebo = 0;
    int indexCount = 0;
    float radius = 0;         // of the vertices about the mesh's origin
    std::uint64_t order = 0;  // upload order: opaque meshes are drawn grouped in this order
  };
  std::map<const Mesh*, GpuMesh> _meshes;
  std::uint64_t _uploads = 0;
  // One mesh draw that passed culling, and the per-instance values it sends.
  struct Visible {
    GpuMesh* gpu;
    const MeshDraw* draw;
  };
  std::vector<Visible> _visible;
  std::vector<float> _instances;
  unsigned _instanceVbo = 0;
  unsigned _streamVao = 0, _streamVbo = 0;
  bool _prewarmed = false;
  int _meshCalls = 0, _meshInstances = 0;
  long _meshTriangles = 0;
  // Uniform locations, looked up once when the programs link.
  struct LitUniforms {
    int viewProjection = -1, lightDirection = -1, lightColor = -1, ambient = -1, cameraPosition = -1, fogColor = -1,
        fogRange = -1;
  } _lit;
  struct ColorUniforms {
    int viewProjection = -1, textured = -1, texture = -1;
  } _color;
};

}  // namespace Engine
