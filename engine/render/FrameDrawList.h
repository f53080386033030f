#pragma once
// Everything a renderer draws in one frame, gathered from the runtime as plain data, so that what is
// drawn can be checked without a window. The window renderer turns it into GL calls.

#include <cstdint>
#include <glm/glm.hpp>
#include <memory>
#include <vector>

#include "engine/camera/Camera.h"
#include "engine/render/DebugDraw.h"
#include "engine/render/DirectionalLight.h"
#include "engine/render/Mesh.h"
#include "engine/text/Color.h"
#include "engine/text/RichText.h"
#include "engine/text/TextAlignment.h"
#include "engine/ui/UiDrawList.h"

namespace Engine {

class Runtime;

/// One camera's view: matrices and axes (world), and what to clear first.
struct CameraView {
  glm::mat4 view{1.0f}, projection{1.0f};
  glm::vec3 position{0.0f}, right{1, 0, 0}, up{0, 1, 0}, forward{0, 0, 1};
  CameraClear clear = CameraClear::SolidColor;
  Color background{0.19f, 0.30f, 0.47f, 1.0f};
  /// The layers this view draws (the camera's culling mask).
  std::uint32_t cullingMask = 0xFFFFFFFFu;

  bool Draws(int layer) const { return layer >= 0 && layer < 32 && (cullingMask >> layer & 1u) != 0; }

  /// The view the renderer uses when the scene has no camera: 10 units back and 1 up, looking +z.
  static CameraView Default(float aspect);
  static CameraView Of(const Camera& camera);
};

/// One mesh to draw, with its renderer's drawn material resolved to plain values.
struct MeshDraw {
  std::shared_ptr<const Mesh> mesh;
  glm::mat4 model{1.0f};
  Color color = Colors::White;
  bool lit = true;
  /// The object's layer; only views whose mask has it draw the mesh.
  int layer = 0;
};

/// A vertex of the unlit pass (trails, particles, lines, text quads): position, texture coordinate
/// and colour.
struct ColorVertex {
  glm::vec3 position{0.0f};
  glm::vec2 uv{0.0f};
  Color color = Colors::White;
};

/// A world-space label: its runs, laid out in the plane of `right` and `up` about `origin`.
struct WorldTextDraw {
  std::vector<TextRun> runs;
  TextAlignment alignment = TextAlignment::MiddleCenter;
  glm::vec3 origin{0.0f}, right{1, 0, 0}, up{0, 1, 0};
  /// Height of one line in world units (fontSize ÷ 10, scaled by the object).
  float lineHeight = 1.0f;
  int layer = 0;
};

struct FrameDrawList {
  /// In drawing order; never empty (the default view stands in for a missing camera).
  std::vector<CameraView> views;
  SceneLighting lighting;
  std::vector<MeshDraw> meshes;
  /// World trails and particles as triangles facing the first view (three vertices each).
  std::vector<ColorVertex> worldTriangles;
  /// The layer of each triangle of worldTriangles (one entry per three vertices).
  std::vector<int> worldTriangleLayers;
  /// Debug lines, two vertices each (world), drawn by the views that draw the default layer.
  std::vector<ColorVertex> worldLines;
  std::vector<WorldTextDraw> worldTexts;
  /// The UI, back to front (screen pixels, origin bottom left).
  std::vector<UiDrawItem> ui;
  /// Screen-space trails as triangles in pixels (z = 0), drawn with the UI.
  std::vector<ColorVertex> screenTriangles;
};

/// Gathers what `runtime`'s scene shows now.
FrameDrawList BuildFrameDrawList(Runtime& runtime);

/// The world triangles `view` draws: the frame's own list when its mask takes every layer present,
/// else the ones it takes, copied into `scratch`.
const std::vector<ColorVertex>& WorldTrianglesFor(const FrameDrawList& frame, const CameraView& view,
                                                  std::vector<ColorVertex>& scratch);

/// A ribbon along `points` (oldest first), `width` and `color` blended from the oldest (t = 0) to
/// the newest (t = 1), turned to face `eye` (world) — or lying in the screen plane when `flat`.
void AppendRibbon(const std::vector<glm::vec3>& points, float oldestWidth, float newestWidth, const Color& oldest,
                  const Color& newest, const glm::vec3& eye, bool flat, std::vector<ColorVertex>& out);

/// A square of side `size` centred on `centre`, spanned by the unit axes `right` and `up`.
void AppendBillboard(const glm::vec3& centre, float size, const glm::vec3& right, const glm::vec3& up,
                     const Color& color, std::vector<ColorVertex>& out);

}  // namespace Engine
