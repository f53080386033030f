/*
 * Draws frame lists with OpenGL 3.3 core in an SDL window. Render and Capture both go through
 * Draw, which warms the driver up once, drops the buffers of dead meshes and passes a fresh list
 * to DrawFrame. That runs the views in turn, opaque meshes before blended ones and labels, and
 * puts the UI on top. Meshes are drawn as instances from one shared buffer; everything else
 * streams through DrawColored, and textured quads wait in a queue until the texture or matrix
 * changes or Flush is called, so Flush has to come before a change of GL state.
 */
#include "engine/window/GlRenderer.h"

#include <epoxy/gl.h>
#include <malloc.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <glm/gtc/constants.hpp>
#include <glm/gtc/matrix_transform.hpp>
#include <glm/gtc/type_ptr.hpp>

#include "engine/core/Runtime.h"
#include "engine/render/MeshRenderer.h"
#include "engine/ui/Image.h"
#include "engine/ui/Sprite.h"
#include "engine/window/GlProgram.h"
#include "engine/window/SdlLibrary.h"
#include "engine/window/SpriteTextures.h"
#include "engine/window/TextTextures.h"

namespace Engine {
namespace {

// Per instance: the model matrix (locations 2-5), the normal matrix (6-8), the colour (9) and
// whether it is lit (10).
const char* kLitVertex = R"(#version 330 core
layout(location = 0) in vec3 aPosition;
layout(location = 1) in vec3 aNormal;
layout(location = 2) in mat4 iModel;
layout(location = 6) in mat3 iNormalMatrix;
layout(location = 9) in vec4 iColor;
layout(location = 10) in float iLit;
uniform mat4 uViewProjection;
out vec3 vNormal;
out vec3 vWorld;
flat out vec4 vColor;
flat out float vLit;
void main() {
  vNormal = iNormalMatrix * aNormal;
  vec4 world = iModel * vec4(aPosition, 1.0);
  vWorld = world.xyz;
  vColor = iColor;
  vLit = iLit;
  gl_Position = uViewProjection * world;
}
)";

// The light direction is the way the light travels, hence the minus sign. Normals are normalised
// again because interpolation and the normal matrix change their length. Fog goes by distance from
// the camera: with a range of 10 to 100, a point 55 away is mixed half and half with the fog
// colour. Alpha is left as it is.
const char* kLitFragment = R"(#version 330 core
in vec3 vNormal;
in vec3 vWorld;
flat in vec4 vColor;
flat in float vLit;
uniform vec3 uLightDirection;
uniform vec3 uLightColor;
uniform vec3 uAmbient;
uniform vec3 uCameraPosition;
uniform vec3 uFogColor;
uniform vec2 uFogRange;  // start, end; no fog when end <= start
out vec4 fragColor;
void main() {
  vec3 shade = vec3(1.0);
  if (vLit > 0.5) shade = uAmbient + uLightColor * max(dot(normalize(vNormal), -uLightDirection), 0.0);
  vec3 color = vColor.rgb * shade;
  if (uFogRange.y > uFogRange.x) {
    float fog = smoothstep(uFogRange.x, uFogRange.y, distance(vWorld, uCameraPosition));
    color = mix(color, uFogColor, fog);
  }
  fragColor = vec4(color, vColor.a);
}
)";

// Floats per mesh instance: model matrix, normal matrix, colour, lit.
constexpr int kInstanceFloats = 16 + 9 + 4 + 1;

// Positions are multiplied by the matrix alone, so the same program serves world triangles and
// lines, UI quads in pixels and, with an identity matrix, the backdrop given directly in clip
// space.
const char* kColorVertex = R"(#version 330 core
layout(location = 0) in vec3 aPosition;
layout(location = 1) in vec2 aUv;
layout(location = 2) in vec4 aColor;
uniform mat4 uViewProjection;
out vec2 vUv;
out vec4 vColor;
void main() {
  vUv = aUv;
  vColor = aColor;
  gl_Position = uViewProjection * vec4(aPosition, 1.0);
}
)";

// The texture is tinted by the vertex colour; white with alpha 0.5 shows the picture unchanged but
// half faded.
const char* kColorFragment = R"(#version 330 core
in vec2 vUv;
in vec4 vColor;
uniform bool uTextured;
uniform sampler2D uTexture;
out vec4 fragColor;
void main() {
  fragColor = uTextured ? vColor * texture(uTexture, vUv) : vColor;
}
)";

// Labels in the world are drawn from textures this many pixels per line.
constexpr int kWorldTextPixels = 48;

// Pixels by which a coarser round shape's outline may miss the full one's. Kept well under a pixel:
// shapes set into a body (a marking on its back, eyes) show where they cross its surface, and a
// coarser body moves that line.
constexpr float kDetailError = 0.25f;
// Shapes whose longest axis is this many times their shortest count as flattened.
constexpr float kFlattened = 4.0f;

// The level of detail a round built-in shape is drawn at when its bounding sphere covers
// `pixelRadius` pixels: the coarsest whose outline stays within kDetailError of the full shape's
// (an n-gon around a circle of radius r misses it by at most r (1 - cos(pi / n))).
int DetailLevel(float pixelRadius) {
  // Tries the coarsest level first and falls back to 0, full detail. A level of 12 segments would
  // miss the circle by 0.034 of the radius: at 7 pixels that is 0.24 and passes, at 8 it is 0.27
  // and a finer level is tried.
  for (int level = Mesh::kDetailLevels - 1; level > 0; --level)
    if (pixelRadius * (1.0f - std::cos(glm::pi<float>() / static_cast<float>(Mesh::DetailSegments(level)))) <=
        kDetailError)
      return level;
  return 0;
}

// The type of a round built-in shape at full detail; Box for any other mesh.
PrimitiveType RoundShape(const Mesh* mesh) {
  // Compares addresses, so it depends on Mesh::Primitive handing out the same mesh on each call. A
  // copy with equal vertices counts as Box and keeps its full detail.
  for (PrimitiveType type : {PrimitiveType::Sphere, PrimitiveType::Capsule, PrimitiveType::Cylinder})
    if (mesh == Mesh::Primitive(type).get()) return type;
  return PrimitiveType::Box;
}

bool AskedForOffscreen() {
  const char* driver = std::getenv("SDL_VIDEODRIVER");
  return driver && std::strcmp(driver, "offscreen") == 0;
}

void Quad(std::vector<ColorVertex>& out, const glm::vec3& origin, const glm::vec3& right, const glm::vec3& up,
          glm::vec2 min, glm::vec2 max, glm::vec4 uv, const Color& color) {
  // uv = (u0, v0, u1, v1) with v0 at the bottom edge.
  auto at = [&](float x, float y) { return origin + right * x + up * y; };
  // The corners run a, b, c, d around the rectangle, and both triangles share the diagonal from a
  // to c. Text passes v0 = 1 and v1 = 0 to turn its top-down pictures upright.
  ColorVertex a{at(min.x, min.y), {uv.x, uv.y}, color}, b{at(max.x, min.y), {uv.z, uv.y}, color};
  ColorVertex c{at(max.x, max.y), {uv.z, uv.w}, color}, d{at(min.x, max.y), {uv.x, uv.w}, color};
  out.insert(out.end(), {a, b, c, a, c, d});
}

// Text runs split into lines at '\n'.
std::vector<std::vector<TextRun>> SplitLines(const std::vector<TextRun>& runs) {
  // Begins with one line, so the result is never empty. A red "ab\nc" followed by a blue "d" gives
  // two lines: "ab", then "c" and "d" side by side in their own colours.
  std::vector<std::vector<TextRun>> lines(1);
  for (const TextRun& run : runs) {
    size_t start = 0;
    for (;;) {
      size_t nl = run.text.find('\n', start);
      std::string piece = run.text.substr(start, nl == std::string::npos ? std::string::npos : nl - start);
      // Empty pieces are left out but their line stays, so a blank line still takes up height in
      // DrawText.
      if (!piece.empty()) lines.back().push_back({piece, run.color});
      if (nl == std::string::npos) break;
      lines.emplace_back();
      start = nl + 1;
    }
  }
  return lines;
}

}  // namespace

std::unique_ptr<GlRenderer> GlRenderer::Open(const WindowOptions& options, std::string& error) {
  std::unique_ptr<GlRenderer> renderer(new GlRenderer());
  // A failure destroys the half-built renderer, so the destructor has to cope with Initialise
  // having stopped at different steps.
  if (!renderer->Initialise(options, error)) return nullptr;
  return renderer;
}

bool GlRenderer::Initialise(const WindowOptions& options, std::string& error) {
  // Without a display SDL would probe X11 and Wayland, whose client libraries print to stderr.
  const auto set = [](const char* name) { return std::getenv(name) && *std::getenv(name); };
  if (!AskedForOffscreen() && !set("DISPLAY") && !set("WAYLAND_DISPLAY")) {
    error = "no display (DISPLAY and WAYLAND_DISPLAY are not set)";
    return false;
  }
  _sdl = LoadSdl(error);
  if (!_sdl) return false;
  const SdlLibrary& sdl = *_sdl;
  if (sdl.InitSubSystem(SDL_INIT_VIDEO) != 0) {
    error = std::string("no video: ") + sdl.GetError();
    return false;
  }
  const char* driver = sdl.GetCurrentVideoDriver();
  // SDL can fall back to its offscreen driver by itself, and the window would then be invisible;
  // that counts as a failure unless the environment asked for it.
  if (driver && std::strcmp(driver, "offscreen") == 0 && !AskedForOffscreen()) {
    error = "no display (SDL chose its offscreen driver)";
    return false;
  }
  // SDL picks the window's pixel format from these attributes, so they have to be set before
  // CreateWindow.
  sdl.GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
  sdl.GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 3);
  sdl.GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_CORE);
  sdl.GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
  sdl.GL_SetAttribute(SDL_GL_DEPTH_SIZE, 24);
  Uint32 flags = SDL_WINDOW_OPENGL | SDL_WINDOW_ALLOW_HIGHDPI;
  if (options.resizable) flags |= SDL_WINDOW_RESIZABLE;
  _window = sdl.CreateWindow(options.title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
                             std::max(options.width, 1), std::max(options.height, 1), flags);
  if (!_window) {
    error = std::string("cannot open a window: ") + sdl.GetError();
    return false;
  }
  _context = sdl.GL_CreateContext(_window);
  if (!_context) {
    error = std::string("no OpenGL 3.3 core context: ") + sdl.GetError();
    return false;
  }
  // Needs the context that GL_CreateContext has just made current. epoxy reports the version as
  // major times ten plus minor, so 3.3 is 33.
  if (epoxy_gl_version() < 33) {
    error = "OpenGL " + std::to_string(epoxy_gl_version()) + " is older than 3.3";
    return false;
  }
  sdl.GL_SetSwapInterval(options.vsync ? 1 : 0);
  // Software GL takes scratch memory for each draw at the top of the heap and frees it after; with
  // the allocator's usual threshold every free hands those pages back and the next draw faults
  // them in again (a sixth of a frame's main-thread time under Mesa). Keep them.
  mallopt(M_TOP_PAD, 16 << 20);
  // Both settings hold for the whole process: the heap grows with 16 MiB to spare, and memory goes
  // back to the system only once more than 64 MiB lies free at its top.
  mallopt(M_TRIM_THRESHOLD, 64 << 20);
  if (sdl.TTF_Init() != 0) {
    error = std::string("no text: ") + sdl.GetError();
    return false;
  }
  // Set only after TTF_Init succeeded, so the destructor calls TTF_Quit just when there is
  // something to end.
  _ttfStarted = true;
  _litProgram = std::make_unique<GlProgram>();
  _colorProgram = std::make_unique<GlProgram>();
  if (!_litProgram->Build(kLitVertex, kLitFragment, error) ||
      !_colorProgram->Build(kColorVertex, kColorFragment, error))
    return false;
  // The locations fill the struct by position, so their order here has to match the order of its
  // fields.
  _lit = {_litProgram->Locate("uViewProjection"), _litProgram->Locate("uLightDirection"),
          _litProgram->Locate("uLightColor"),     _litProgram->Locate("uAmbient"),
          _litProgram->Locate("uCameraPosition"), _litProgram->Locate("uFogColor"),
          _litProgram->Locate("uFogRange")};
  _color = {_colorProgram->Locate("uViewProjection"), _colorProgram->Locate("uTextured"),
            _colorProgram->Locate("uTexture")};
  glGenBuffers(1, &_instanceVbo);
  _texts = std::make_unique<TextTextures>(options.fontPath);
  _sprites = std::make_unique<SpriteTextures>();

  glGenVertexArrays(1, &_streamVao);
  glGenBuffers(1, &_streamVbo);
  // The vertex array remembers this layout and the buffer bound while it is set. DrawColored can
  // therefore refill _streamVbo without describing the attributes again.
  glBindVertexArray(_streamVao);
  glBindBuffer(GL_ARRAY_BUFFER, _streamVbo);
  const auto stride = static_cast<GLsizei>(sizeof(ColorVertex));
  glEnableVertexAttribArray(0);
  glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(offsetof(ColorVertex, position)));
  glEnableVertexAttribArray(1);
  glVertexAttribPointer(1, 2, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(offsetof(ColorVertex, uv)));
  glEnableVertexAttribArray(2);
  glVertexAttribPointer(2, 4, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(offsetof(ColorVertex, color)));
  glBindVertexArray(0);
  return true;
}

GlRenderer::~GlRenderer() {
  if (!_sdl) return;  // nothing of SDL was started
  const SdlLibrary& sdl = *_sdl;
  if (_context) {
    // Members are normally destroyed after this body, when the context would already be gone. The
    // resets bring forward the release of whatever owns GL objects.
    _texts.reset();
    _sprites.reset();
    for (auto& [key, gpu] : _meshes) {
      glDeleteVertexArrays(1, &gpu.vao);
      glDeleteBuffers(1, &gpu.vbo);
      glDeleteBuffers(1, &gpu.ebo);
    }
    if (_streamVao) glDeleteVertexArrays(1, &_streamVao);
    if (_streamVbo) glDeleteBuffers(1, &_streamVbo);
    if (_instanceVbo) glDeleteBuffers(1, &_instanceVbo);
    _litProgram.reset();
    _colorProgram.reset();
    sdl.GL_DeleteContext(_context);
  }
  if (_ttfStarted) sdl.TTF_Quit();
  if (_window) sdl.DestroyWindow(_window);
  sdl.QuitSubSystem(SDL_INIT_VIDEO);
}

// In drawable pixels, the unit of glViewport, glReadPixels and the UI projection. On a
// high-density display this can be larger than windowSize.
glm::ivec2 GlRenderer::size() const {
  int w = 0, h = 0;
  _sdl->GL_GetDrawableSize(_window, &w, &h);
  return {w, h};
}

glm::ivec2 GlRenderer::windowSize() const {
  int w = 0, h = 0;
  _sdl->GetWindowSize(_window, &w, &h);
  return {w, h};
}

std::string GlRenderer::videoDriver() const {
  const char* driver = _sdl->GetCurrentVideoDriver();
  return driver ? driver : "";
}

void GlRenderer::Render(Runtime& runtime) {
  Draw(runtime);
  _sdl->GL_SwapWindow(_window);
}

bool GlRenderer::Capture(Runtime& runtime, PixelImage& out) {
  // The picture is read from the back buffer, so the buffers must not be swapped between drawing
  // and reading; after a swap its content is undefined.
  Draw(runtime);
  const glm::ivec2 px = size();
  if (px.x <= 0 || px.y <= 0) return false;
  out.width = px.x;
  out.height = px.y;
  out.rgba.assign(static_cast<size_t>(px.x) * static_cast<size_t>(px.y) * 4, 0);
  glFinish();
  glPixelStorei(GL_PACK_ALIGNMENT, 1);
  glReadPixels(0, 0, px.x, px.y, GL_RGBA, GL_UNSIGNED_BYTE, out.rgba.data());
  // GL keeps an error until it is asked for, so one raised earlier, during Draw for instance, also
  // makes the capture fail.
  if (glGetError() != GL_NO_ERROR) return false;
  // glReadPixels delivers the bottom row first.
  out.FlipRows();
  // Blending also changes the stored alpha: 0.5 drawn over 1 leaves 0.5 * 0.5 + 1 * 0.5 = 0.75.
  // Without this the saved picture would have see-through patches.
  for (size_t i = 3; i < out.rgba.size(); i += 4) out.rgba[i] = 255;
  return true;
}

// Gives the GPU copy of a mesh, uploading it on first use. Entries are keyed by address, and a
// weak pointer tells whether the mesh there is still the same one. DrawMeshes holds pointers to
// returned entries while it uploads more, so the container must not move its elements. Later edits
// to a mesh's vertices are not picked up.
GlRenderer::GpuMesh& GlRenderer::Upload(const std::shared_ptr<const Mesh>& mesh) {
  auto it = _meshes.find(mesh.get());
  if (it != _meshes.end()) {
    if (it->second.source.lock() == mesh) return it->second;
    // Another mesh now lives at the same address: the old one is gone.
    glDeleteVertexArrays(1, &it->second.vao);
    glDeleteBuffers(1, &it->second.vbo);
    glDeleteBuffers(1, &it->second.ebo);
    _meshes.erase(it);
  }
  GpuMesh gpu;
  gpu.source = mesh;
  gpu.indexCount = static_cast<int>(mesh->indices.size());
  // The sphere is centred on the mesh's own origin, not on its middle, so that DrawMeshes can use
  // the model matrix's translation as its centre. An off-centre mesh gets a larger sphere than it
  // needs.
  for (const MeshVertex& v : mesh->vertices) gpu.radius = std::max(gpu.radius, glm::length(v.position));
  glGenVertexArrays(1, &gpu.vao);
  glGenBuffers(1, &gpu.vbo);
  glGenBuffers(1, &gpu.ebo);
  glBindVertexArray(gpu.vao);
  glBindBuffer(GL_ARRAY_BUFFER, gpu.vbo);
  glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(mesh->vertices.size() * sizeof(MeshVertex)),
               mesh->vertices.data(), GL_STATIC_DRAW);
  // The index buffer binding belongs to the bound vertex array, so this has to happen before
  // glBindVertexArray(0).
  glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, gpu.ebo);
  glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(mesh->indices.size() * sizeof(std::uint32_t)),
               mesh->indices.data(), GL_STATIC_DRAW);
  const auto stride = static_cast<GLsizei>(sizeof(MeshVertex));
  glEnableVertexAttribArray(0);
  glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(offsetof(MeshVertex, position)));
  glEnableVertexAttribArray(1);
  glVertexAttribPointer(1, 3, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(offsetof(MeshVertex, normal)));
  // The per-instance attributes step once per instance; DrawMeshes points them at each group.
  for (GLuint location = 2; location <= 10; ++location) {
    glEnableVertexAttribArray(location);
    glVertexAttribDivisor(location, 1);
  }
  glBindVertexArray(0);
  // A running number gives DrawMeshes a sort key that follows upload order, unlike an address,
  // which varies between runs.
  gpu.order = _uploads++;
  return _meshes.emplace(mesh.get(), gpu).first->second;
}

void GlRenderer::Draw(Runtime& runtime) {
  Prewarm(runtime);
  _texts->NextFrame();
  // The weak pointers do not keep a mesh alive; once its last owner lets go, the buffers are
  // released here at the start of the next frame.
  std::erase_if(_meshes, [](auto& entry) {
    if (!entry.second.source.expired()) return false;
    glDeleteVertexArrays(1, &entry.second.vao);
    glDeleteBuffers(1, &entry.second.vbo);
    glDeleteBuffers(1, &entry.second.ebo);
    return true;
  });
  DrawFrame(BuildFrameDrawList(runtime));
}

// Runs on the first Draw only, because it needs the scene. It uploads meshes and sprites and draws
// one hidden frame, so that those costs fall before the first picture instead of causing hitches
// later.
void GlRenderer::Prewarm(Runtime& runtime) {
  if (_prewarmed) return;
  _prewarmed = true;
  // All levels are loaded, as a shape moving away from the camera switches between them while the
  // game runs.
  for (PrimitiveType type : {PrimitiveType::Box, PrimitiveType::Sphere, PrimitiveType::Capsule, PrimitiveType::Cylinder,
                             PrimitiveType::Plane})
    for (int level = 0; level < Mesh::kDetailLevels; ++level) Upload(Mesh::Primitive(type, level));
  const Scene& scene = runtime.scene();
  for (const MeshRenderer* renderer : scene.FindObjectsOfType<MeshRenderer>(true))
    if (renderer->mesh() && !renderer->mesh()->indices.empty()) Upload(renderer->mesh());
  std::string spriteFile;  // one that loaded, for the stand-in frame's textured quad
  if (const SpriteLibrary* library = SpriteLibrary::current()) {
    for (const Image* image : scene.FindObjectsOfType<Image>(true))
      if (const Sprite* found = image->sprite.empty() ? nullptr : library->Find(image->sprite))
        if (_sprites->Get(found->file.string())) spriteFile = found->file.string();
  }

  // A stand-in frame through every pass and state the frames draw in: a backdrop under fog, opaque
  // and blended meshes, world triangles, lines and a label, a second view clearing depth only, and
  // the UI's plain, textured and text quads. The driver builds its shader variants for them now.
  const glm::ivec2 px = size();
  FrameDrawList frame;
  CameraView view = CameraView::Default(px.y > 0 ? static_cast<float>(px.x) / static_cast<float>(px.y) : 1.0f);
  frame.views = {view, view};
  frame.views[1].clear = CameraClear::DepthOnly;
  frame.lighting.fogStart = 10;
  frame.lighting.fogEnd = 100;
  frame.lighting.ground = Color(0.3f, 0.5f, 0.3f, 1);
  // Five units ahead keeps both meshes in sight and nearer than the fog's end. Anything DrawMeshes
  // culled would issue no draw and warm up nothing.
  const glm::mat4 ahead = glm::translate(glm::mat4(1.0f), view.position + view.forward * 5.0f);
  frame.meshes = {{Mesh::Primitive(PrimitiveType::Box), ahead, Colors::White, true, 0},
                  {Mesh::Primitive(PrimitiveType::Sphere), ahead, Color(1, 1, 1, 0.5f), false, 0}};
  const glm::vec3 centre = view.position + view.forward * 4.0f;
  AppendBillboard(centre, 1.0f, view.right, view.up, Color(1, 1, 1, 0.5f), frame.worldTriangles);
  frame.worldTriangleLayers = {0, 0};
  frame.worldLines = {{centre, {0, 0}, Colors::White}, {centre + view.up, {1, 0}, Colors::White}};
  WorldTextDraw label;
  label.runs = {{"0", Colors::White}};
  label.origin = centre;
  frame.worldTexts = {label};
  UiDrawItem plain;
  plain.drawRect = {0, 0, 8, 8};
  UiDrawItem textured = plain;
  // Stays empty when no sprite loaded, and this quad is then drawn plain.
  textured.spriteFile = spriteFile;
  UiDrawItem text = plain;
  text.kind = UiDrawItem::Kind::Text;
  text.runs = {{"0", Colors::White}};
  text.fontSize = 14;
  frame.ui = {plain, textured, text};
  // The result is not shown: nothing swaps the buffers before the real frame clears it. glFinish
  // makes the driver do the work now.
  DrawFrame(frame);
  glFinish();
}

void GlRenderer::DrawFrame(const FrameDrawList& frame) {
  // The counts cover one DrawFrame call, summed over its views and both mesh passes.
  _meshCalls = _meshInstances = 0;
  _meshTriangles = 0;
  const glm::ivec2 px = size();
  glViewport(0, 0, px.x, px.y);
  // glClear obeys the depth mask, so depth writes have to be on before it.
  glDepthMask(GL_TRUE);
  glClearColor(0, 0, 0, 1);
  glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
  glDisable(GL_CULL_FACE);
  glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
  for (const CameraView& view : frame.views) {
    // A view with any other clear mode keeps both the colours and the depth of what was drawn
    // before it.
    if (view.clear == CameraClear::SolidColor) {
      glClearColor(view.background.r, view.background.g, view.background.b, 1.0f);
      glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
      if (frame.lighting.fog()) DrawBackdrop(view, frame.lighting);
    } else if (view.clear == CameraClear::DepthOnly) {
      glClear(GL_DEPTH_BUFFER_BIT);
    }
    const glm::mat4 viewProjection = view.projection * view.view;
    glEnable(GL_DEPTH_TEST);
    glDepthFunc(GL_LEQUAL);
    glDisable(GL_BLEND);
    glDepthMask(GL_TRUE);
    // Opaque meshes go first and write depth. Blended ones are then tested against that depth but
    // do not write it, so they cannot cut holes into each other.
    DrawMeshes(frame, view, viewProjection, false);
    glEnable(GL_BLEND);
    glDepthMask(GL_FALSE);
    DrawMeshes(frame, view, viewProjection, true);
    DrawWorldTexts(frame, view, viewProjection);
    // Labels still queued have to be drawn now, with this view's depth state and before the
    // triangles and lines that come after them.
    Flush();
    DrawColored(WorldTrianglesFor(frame, view, _scratch), GL_TRIANGLES, viewProjection);
    // Lines carry no layer of their own and count as layer 0.
    if (view.Draws(0)) DrawColored(frame.worldLines, GL_LINES, viewProjection);
    glDepthMask(GL_TRUE);
  }
  // From here on, order alone decides what covers what.
  glDisable(GL_DEPTH_TEST);
  glEnable(GL_BLEND);
  DrawUi(frame);
  Flush();
  glBindVertexArray(0);
}

// Paints the sky gradient down to the horizon and, when there is a ground colour, a short fade
// below it. It works in normalised device coordinates, where y runs from -1 at the bottom to 1 at
// the top.
void GlRenderer::DrawBackdrop(const CameraView& view, const SceneLighting& lighting) {
  // Where the horizon crosses the view (NDC y): a horizontal direction seen as a point at infinity.
  glm::vec3 flat(view.forward.x, 0, view.forward.z);
  float horizon = view.forward.y < 0 ? 1.0f : -1.0f;  // looking straight down or up
  if (glm::length(flat) > 1e-4f) {
    // With w = 0 the camera's position drops out and only its direction counts. A level camera
    // gets horizon 0; one with a 60 degree vertical field of view pitched down by 30 gets tan 30 /
    // tan 30 = 1, the top edge.
    const glm::vec4 clip = view.projection * view.view * glm::vec4(glm::normalize(flat), 0.0f);
    // An orthographic view gives w = 0 here and keeps the full-ground or full-sky value set above.
    if (clip.w > 1e-6f) horizon = std::clamp(clip.y / clip.w, -1.0f, 1.0f);
  }
  const bool ground = lighting.ground.a > 0;
  // Cleared to the ground (or the horizon's colour); the gradients cover only a part of the view,
  // which keeps software GL's fill work small.
  const Color low(lighting.fogColor.r, lighting.fogColor.g, lighting.fogColor.b, 1.0f);
  const Color base = ground ? Color(lighting.ground.r, lighting.ground.g, lighting.ground.b, 1.0f) : low;
  glClearColor(base.r, base.g, base.b, 1.0f);
  glClear(GL_COLOR_BUFFER_BIT);
  const Color& top = view.background;
  std::vector<ColorVertex> quads;
  auto band = [&](float y0, float y1, const Color& c0, const Color& c1) {
    if (y1 <= y0) return;
    quads.insert(quads.end(), {{{-1, y0, 0}, {}, c0},
                               {{1, y0, 0}, {}, c0},
                               {{1, y1, 0}, {}, c1},
                               {{-1, y0, 0}, {}, c0},
                               {{1, y1, 0}, {}, c1},
                               {{-1, y1, 0}, {}, c1}});
  };
  band(horizon, 1.0f, low, top);
  // The fade is 0.25 of the 2 units of height, an eighth of the view; below it the cleared ground
  // colour shows.
  if (ground) band(std::max(horizon - 0.25f, -1.0f), horizon, base, low);
  // Turning the test off also stops depth writes, so the backdrop cannot hide the meshes drawn
  // next.
  glDisable(GL_DEPTH_TEST);
  glDisable(GL_BLEND);
  DrawColored(quads, GL_TRIANGLES, glm::mat4(1.0f));
}

// Draws one of the two mesh passes: culls, picks a level of detail, packs the survivors' instance
// data into one buffer and issues one instanced call per run of equal meshes.
void GlRenderer::DrawMeshes(const FrameDrawList& frame, const CameraView& view, const glm::mat4& viewProjection,
                            bool transparent) {
  // The view's six planes (inside: dot(plane.xyz, p) + plane.w >= 0), for skipping what is out of
  // sight: software GL pays for every mesh's vertices.
  const glm::mat4 m = glm::transpose(viewProjection);
  // After the transpose m[i] is row i of the matrix, and a point is inside when its clip x, y and
  // z lie between -w and w; each plane is one of those six conditions.
  glm::vec4 planes[6] = {m[3] + m[0], m[3] - m[0], m[3] + m[1], m[3] - m[1], m[3] + m[2], m[3] - m[2]};
  // With unit normals the dot product is a real distance that can be compared with the radius.
  for (glm::vec4& plane : planes) plane /= glm::length(glm::vec3(plane));
  // Pixels covered by a metre seen one metre away (perspective) or anywhere (orthographic).
  const float pixelsPerMetre = 0.5f * static_cast<float>(size().y) * view.projection[1][1];
  // This element is -1 in a perspective projection and 0 in an orthographic one.
  const bool perspective = view.projection[2][3] != 0.0f;
  _visible.clear();
  for (const MeshDraw& draw : frame.meshes) {
    if ((draw.color.a < 1.0f) != transparent || draw.mesh->indices.empty() || !view.Draws(draw.layer)) continue;
    GpuMesh& gpu = Upload(draw.mesh);
    const glm::mat3 linear(draw.model);
    const glm::vec3 axes(glm::length(linear[0]), glm::length(linear[1]), glm::length(linear[2]));
    const float radius = gpu.radius * std::max({axes.x, axes.y, axes.z});
    const glm::vec3 centre(draw.model[3]);
    if (std::any_of(std::begin(planes), std::end(planes),
                    [&](const glm::vec4& plane) { return glm::dot(glm::vec3(plane), centre) + plane.w < -radius; }))
      continue;
    // Wholly inside the fog: nothing of it would show.
    const float gap = glm::distance(centre, view.position) - radius;
    if (frame.lighting.fog() && gap > frame.lighting.fogEnd) continue;
    // Round shapes drawn small get fewer segments: software GL shades every vertex and sets up every
    // triangle, however few pixels they cover. Flattened ones keep theirs: a flat shape laid into
    // another (a marking on a back) shows only a sliver, which a coarser outline would reshape.
    const bool flattened = std::min({axes.x, axes.y, axes.z}) * kFlattened < std::max({axes.x, axes.y, axes.z});
    if (const PrimitiveType round = RoundShape(draw.mesh.get()); round != PrimitiveType::Box && !flattened) {
      // Dividing by the distance to the nearest point rather than to the centre overstates the
      // size, so errors go towards more detail. With the camera inside the sphere the gap is not
      // positive, and full detail stays.
      const float pixels = radius * pixelsPerMetre / (perspective ? gap : 1.0f);
      if (!perspective || gap > 0.0f)
        if (const int level = DetailLevel(pixels); level > 0) {
          // Just the mesh is swapped; the matrix and colour still come from the original draw.
          _visible.push_back({&Upload(Mesh::Primitive(round, level)), &draw});
          continue;
        }
    }
    _visible.push_back({&gpu, &draw});
  }
  if (_visible.empty()) return;
  // Opaque meshes hide each other through the depth test whatever their order, so they go grouped
  // by mesh; blended ones keep the frame's order, neighbours of one mesh drawn together.
  if (!transparent)
    std::stable_sort(_visible.begin(), _visible.end(),
                     [](const Visible& a, const Visible& b) { return a.gpu->order < b.gpu->order; });
  _instances.resize(_visible.size() * kInstanceFloats);
  float* out = _instances.data();
  for (const Visible& v : _visible) {
    // The inverse transpose keeps normals at right angles to the surface when the axes are scaled
    // differently.
    const glm::mat3 normalMatrix = glm::transpose(glm::inverse(glm::mat3(v.draw->model)));
    // The order written here, matrix at 0, normal matrix at 16, colour at 25 and lit at 29, has to
    // match the attribute offsets set below.
    out = std::copy_n(glm::value_ptr(v.draw->model), 16, out);
    out = std::copy_n(glm::value_ptr(normalMatrix), 9, out);
    out = std::copy_n(glm::value_ptr(v.draw->color), 4, out);
    *out++ = v.draw->lit ? 1.0f : 0.0f;
  }
  _litProgram->Use();
  glUniform3fv(_lit.cameraPosition, 1, glm::value_ptr(view.position));
  glUniform3fv(_lit.fogColor, 1, glm::value_ptr(frame.lighting.fogColor));
  glUniform2f(_lit.fogRange, frame.lighting.fogStart, frame.lighting.fogEnd);
  glUniformMatrix4fv(_lit.viewProjection, 1, GL_FALSE, glm::value_ptr(viewProjection));
  glUniform3fv(_lit.lightDirection, 1, glm::value_ptr(frame.lighting.direction));
  glUniform3fv(_lit.lightColor, 1, glm::value_ptr(frame.lighting.color));
  glUniform3fv(_lit.ambient, 1, glm::value_ptr(frame.lighting.ambient));
  glBindBuffer(GL_ARRAY_BUFFER, _instanceVbo);
  glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(_instances.size() * sizeof(float)), _instances.data(),
               GL_STREAM_DRAW);
  constexpr auto stride = static_cast<GLsizei>(kInstanceFloats * sizeof(float));
  // Takes the longest run of neighbours with the same mesh. A, A, B, A makes three calls in the
  // blended pass, but two in the opaque one, where sorting has brought the As together.
  for (size_t first = 0; first < _visible.size();) {
    size_t end = first + 1;
    while (end < _visible.size() && _visible[end].gpu == _visible[first].gpu) ++end;
    const GpuMesh& gpu = *_visible[first].gpu;
    glBindVertexArray(gpu.vao);
    // OpenGL 3.3 cannot start at a later instance, so the pointers are moved to the group's first
    // one: the colour of a group starting at 2 lies at (2 * 30 + 25) * 4 = 340 bytes.
    const auto at = [&](int floats) {
      return reinterpret_cast<void*>((first * kInstanceFloats + static_cast<size_t>(floats)) * sizeof(float));
    };
    for (GLuint column = 0; column < 4; ++column)
      glVertexAttribPointer(2 + column, 4, GL_FLOAT, GL_FALSE, stride, at(static_cast<int>(column) * 4));
    for (GLuint column = 0; column < 3; ++column)
      glVertexAttribPointer(6 + column, 3, GL_FLOAT, GL_FALSE, stride, at(16 + static_cast<int>(column) * 3));
    glVertexAttribPointer(9, 4, GL_FLOAT, GL_FALSE, stride, at(25));
    glVertexAttribPointer(10, 1, GL_FLOAT, GL_FALSE, stride, at(29));
    glDrawElementsInstanced(GL_TRIANGLES, gpu.indexCount, GL_UNSIGNED_INT, nullptr, static_cast<GLsizei>(end - first));
    ++_meshCalls;
    _meshInstances += static_cast<int>(end - first);
    _meshTriangles += static_cast<long>(end - first) * (gpu.indexCount / 3);
    first = end;
  }
}

// Replaces the stream buffer's content and draws it at once. Blending and depth are left as the
// caller set them, and texture 0 means plain vertex colours.
void GlRenderer::DrawColored(const std::vector<ColorVertex>& vertices, unsigned mode, const glm::mat4& viewProjection,
                             unsigned texture) {
  if (vertices.empty()) return;
  _colorProgram->Use();
  glUniformMatrix4fv(_color.viewProjection, 1, GL_FALSE, glm::value_ptr(viewProjection));
  glUniform1i(_color.textured, texture ? 1 : 0);
  glUniform1i(_color.texture, 0);
  glActiveTexture(GL_TEXTURE0);
  glBindTexture(GL_TEXTURE_2D, texture);
  glBindVertexArray(_streamVao);
  glBindBuffer(GL_ARRAY_BUFFER, _streamVbo);
  glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(vertices.size() * sizeof(ColorVertex)), vertices.data(),
               GL_STREAM_DRAW);
  glDrawArrays(mode, 0, static_cast<GLsizei>(vertices.size()));
}

void GlRenderer::QueueQuads(const std::vector<ColorVertex>& quads, const glm::mat4& viewProjection, unsigned texture) {
  // Only neighbours are merged, because blended quads have to keep their order: textures A, A, B,
  // A need three draws.
  if (!_queued.empty() && (texture != _queuedTexture || viewProjection != _queuedViewProjection)) Flush();
  _queuedTexture = texture;
  _queuedViewProjection = viewProjection;
  _queued.insert(_queued.end(), quads.begin(), quads.end());
}

void GlRenderer::Flush() {
  if (_queued.empty()) return;
  DrawColored(_queued, GL_TRIANGLES, _queuedViewProjection, _queuedTexture);
  _queued.clear();
}

// Lays runs out in a box measured in pixels, then scales by unitsPerPixel along `right` and `up`,
// which lets world labels and UI text share the code. Lines are not wrapped or clipped to the box.
void GlRenderer::DrawText(const std::vector<TextRun>& runs, int pixelSize, TextAlignment alignment, glm::vec2 box,
                          const glm::vec3& origin, const glm::vec3& right, const glm::vec3& up, float unitsPerPixel,
                          const glm::mat4& viewProjection) {
  pixelSize = std::clamp(pixelSize, 1, 512);
  const auto lines = SplitLines(runs);
  const float skip = static_cast<float>(_texts->LineSkip(pixelSize));
  const float blockHeight = skip * static_cast<float>(lines.size());
  // Value 5 gives column 2 and row 1, right-aligned and vertically centred. For two lines of 20 in
  // a box 100 high, the first line's top is at 100, 70 or 40 for rows 0, 1 and 2.
  const int column = static_cast<int>(alignment) % 3, row = static_cast<int>(alignment) / 3;
  // Top of the first line, in pixels above the box's bottom edge.
  float top = row == 0 ? box.y : row == 1 ? (box.y + blockHeight) * 0.5f : blockHeight;
  for (const auto& line : lines) {
    std::vector<const TextTexture*> pieces;
    float width = 0;
    for (const TextRun& run : line) {
      // The picture is made opaque and the alpha goes into the quad's colour, so a fading label
      // keeps asking for the same texture.
      Color opaque(glm::vec3(run.color), 1.0f);
      const TextTexture& t = _texts->Get(run.text, pixelSize, opaque);
      // Pointers are kept until the whole line is measured, so a later Get must not move or drop
      // an earlier piece. The textures also have to last until the queue is flushed.
      pieces.push_back(&t);
      width += static_cast<float>(t.width);
    }
    float x = column == 0 ? 0 : column == 1 ? (box.x - width) * 0.5f : box.x - width;
    for (size_t i = 0; i < pieces.size(); ++i) {
      const TextTexture& t = *pieces[i];
      if (t.texture) {
        std::vector<ColorVertex> quad;
        glm::vec2 min(x, top - static_cast<float>(t.height)), max(x + static_cast<float>(t.width), top);
        // Texture rows run top-down: v = 1 at the bottom edge.
        Quad(quad, origin, right, up, min * unitsPerPixel, max * unitsPerPixel, {0, 1, 1, 0},
             Color(1, 1, 1, line[i].color.a));
        QueueQuads(quad, viewProjection, t.texture);
      }
      // A piece without a texture draws nothing but still moves the pen by its width.
      x += static_cast<float>(t.width);
    }
    top -= skip;
  }
}

void GlRenderer::DrawWorldTexts(const FrameDrawList& frame, const CameraView& view, const glm::mat4& viewProjection) {
  for (const WorldTextDraw& label : frame.worldTexts) {
    if (!view.Draws(label.layer)) continue;
    const float skip = static_cast<float>(_texts->LineSkip(kWorldTextPixels));
    // Scales the fixed-size pictures to the label's line height: 0.3 over a skip of 60 pixels is
    // 0.005 units per pixel. The empty box makes the alignment work around the origin itself.
    DrawText(label.runs, kWorldTextPixels, label.alignment, {0, 0}, label.origin, label.right, label.up,
             label.lineHeight / skip, viewProjection);
  }
}

void GlRenderer::DrawUi(const FrameDrawList& frame) {
  const glm::ivec2 px = size();
  // One unit is one pixel with the origin at the bottom left, as in the draw items.
  const glm::mat4 pixels = glm::ortho(0.0f, static_cast<float>(px.x), 0.0f, static_cast<float>(px.y), -1.0f, 1.0f);
  for (const UiDrawItem& item : frame.ui) {
    const glm::vec3 corner(item.drawRect.x, item.drawRect.y, 0);
    if (item.kind == UiDrawItem::Kind::Image) {
      const unsigned texture = item.spriteFile.empty() ? 0 : _sprites->Get(item.spriteFile);
      std::vector<ColorVertex> quad;
      // Slices need a texture; when the file gave none, the item becomes one plain rectangle in
      // its tint.
      if (texture && !item.slices.empty()) {
        for (const UiQuad& part : item.slices)
          Quad(quad, {part.rect.x, part.rect.y, 0}, {1, 0, 0}, {0, 1, 0}, {0, 0}, {part.rect.width, part.rect.height},
               part.uv, item.color);
      } else {
        Quad(quad, corner, {1, 0, 0}, {0, 1, 0}, {0, 0}, {item.drawRect.width, item.drawRect.height}, item.uv,
             item.color);
      }
      QueueQuads(quad, pixels, texture);
    } else {
      DrawText(item.runs, static_cast<int>(std::lround(item.fontSize)), item.alignment,
               {item.drawRect.width, item.drawRect.height}, corner, {1, 0, 0}, {0, 1, 0}, 1.0f, pixels);
    }
  }
  // The screen triangles skip the queue, so the last quads have to be drawn first for the
  // triangles to land on top.
  Flush();
  DrawColored(frame.screenTriangles, GL_TRIANGLES, pixels);
}

}  // namespace Engine
