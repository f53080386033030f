/*
 * Turns the live scene into one FrameDrawList of plain values. BuildFrameDrawList settles the
 * views first, because the trail and particle passes read frame.views.front() to turn their
 * triangles towards the viewer. Those two passes append to the same worldTriangles list, and each
 * object's triangles are tagged with its layer before the next object appends. WorldTrianglesFor
 * later uses these tags to pick out what a single view draws.
 */
#include "engine/render/FrameDrawList.h"

#include <algorithm>
#include <glm/gtc/matrix_transform.hpp>

#include "engine/core/Runtime.h"
#include "engine/fx/ParticleEffect.h"
#include "engine/render/MeshRenderer.h"
#include "engine/text/WorldText.h"
#include "engine/ui/TrailRenderer.h"

namespace Engine {
namespace {

// Vectors no longer than 1e-6 give the fallback, so a collapsed axis or two coinciding points
// cannot put NaN into vertices through a division by zero.
glm::vec3 SafeNormalize(const glm::vec3& v, const glm::vec3& fallback) {
  float len = glm::length(v);
  return len > 1e-6f ? v / len : fallback;
}

// Gives the triangles appended since the last call the layer of the object that made them.
void TagTriangles(FrameDrawList& frame, int layer) {
  // resize leaves existing entries alone and fills only the new ones. With 4 tags and 18 vertices
  // the list grows to 6, and entries 4 and 5 get `layer`. Call it before another object appends,
  // or that object's triangles take this layer too.
  frame.worldTriangleLayers.resize(frame.worldTriangles.size() / 3, layer);
}

void GatherMeshes(const Scene& scene, double seconds, FrameDrawList& frame) {
  for (MeshRenderer* renderer : scene.FindObjectsOfType<MeshRenderer>()) {
    const Material& material = renderer->drawnMaterial();
    if (!renderer->enabled() || !renderer->mesh() || material.color.a <= 0) continue;
    frame.meshes.push_back({renderer->mesh(), renderer->DrawnMatrix(seconds), material.color, material.lit,
                            renderer->gameObject().layer()});
  }
}

void GatherTrails(const Scene& scene, FrameDrawList& frame) {
  // With several cameras, ribbons still face only the first one, since the triangles are built
  // once and shared by every view.
  const glm::vec3 eye = frame.views.front().position;
  for (TrailRenderer* trail : scene.FindObjectsOfType<TrailRenderer>()) {
    if (!trail->enabled() || !trail->visible() || trail->points().empty()) continue;
    std::vector<glm::vec3> points;
    for (const TrailPoint& p : trail->points()) points.push_back(p.position);
    // The trail reaches up to the object itself, not only to its last recorded point.
    glm::vec3 here = trail->CurrentPosition();
    // A point repeated at the same place would give a segment without length or direction, so the
    // object's position is added only when it has moved on. back() is valid because empty trails
    // were skipped above.
    if (glm::distance(points.back(), here) > 1e-4f) points.push_back(here);
    if (trail->screenSpace()) {
      // Points run oldest first, so the trail's end values go in as the oldest and its start
      // values as the newest.
      AppendRibbon(points, trail->endWidth, trail->startWidth, trail->endColor, trail->startColor, eye, true,
                   frame.screenTriangles);
    } else {
      AppendRibbon(points, trail->endWidth, trail->startWidth, trail->endColor, trail->startColor, eye, false,
                   frame.worldTriangles);
      // A trail with a single point appends no triangles, and this call then changes nothing.
      TagTriangles(frame, trail->gameObject().layer());
    }
  }
}

void GatherParticles(const Scene& scene, FrameDrawList& frame) {
  const CameraView& view = frame.views.front();
  for (ParticleEffect* effect : scene.FindObjectsOfType<ParticleEffect>()) {
    if (!effect->enabled()) continue;
    for (const Particle& p : effect->particles()) {
      Color c = effect->colour;
      // Fades linearly with age: at age 0.5 of a lifetime of 2, alpha is multiplied by 0.75. Past
      // its lifetime a particle clamps to 0 and is skipped below; a lifetime of 0 or less means no
      // fade.
      if (effect->lifetime > 0) c.a *= std::clamp(1.0f - p.age / effect->lifetime, 0.0f, 1.0f);
      if (c.a <= 0) continue;
      AppendBillboard(p.position, p.size, view.right, view.up, c, frame.worldTriangles);
    }
    TagTriangles(frame, effect->gameObject().layer());
  }
}

void GatherWorldTexts(const Scene& scene, FrameDrawList& frame) {
  for (WorldText* label : scene.FindObjectsOfType<WorldText>()) {
    if (!label->enabled() || label->color.a <= 0) continue;
    WorldTextDraw draw;
    draw.runs = label->Runs();
    if (draw.runs.empty()) continue;
    const Transform& t = label->transform();
    draw.alignment = label->alignment;
    draw.origin = t.position();
    draw.right = SafeNormalize(t.right(), {1, 0, 0});
    draw.up = SafeNormalize(t.up(), {0, 1, 0});
    draw.lineHeight = label->fontSize / 10.0f * std::abs(t.lossyScale().y);
    draw.layer = label->gameObject().layer();
    frame.worldTexts.push_back(std::move(draw));
  }
}

void GatherDebugLines(Runtime& runtime, FrameDrawList& frame) {
  auto* lines = runtime.FindService<DebugLines>();
  if (!lines) return;
  for (const DebugLine& line : lines->lines()) {
    // Each line is a pair of vertices, with the first texture coordinate running from 0 at its
    // start to 1 at its end.
    frame.worldLines.push_back({line.from, {0, 0}, line.color});
    frame.worldLines.push_back({line.to, {1, 0}, line.color});
  }
}

}  // namespace

CameraView CameraView::Default(float aspect) {
  CameraView view;
  view.position = {0, 1, -10};
  // Built from the position set just above. The axes keep their member defaults, which match a
  // camera looking along +z.
  view.view = glm::lookAtLH(view.position, view.position + view.forward, view.up);
  view.projection = glm::perspectiveLH_NO(glm::radians(60.0f), aspect, 0.3f, 1000.0f);
  return view;
}

CameraView CameraView::Of(const Camera& camera) {
  CameraView view;
  const Transform& t = camera.transform();
  view.view = camera.ViewMatrix();
  view.projection = camera.ProjectionMatrix();
  view.position = t.position();
  // AppendBillboard expects unit axes, so they are normalised here, with the world axes as
  // fallback.
  view.right = SafeNormalize(t.right(), {1, 0, 0});
  view.up = SafeNormalize(t.up(), {0, 1, 0});
  view.forward = SafeNormalize(t.forward(), {0, 0, 1});
  view.clear = camera.clearFlags;
  view.background = camera.backgroundColor;
  view.cullingMask = camera.cullingMask;
  return view;
}

FrameDrawList BuildFrameDrawList(Runtime& runtime) {
  FrameDrawList frame;
  const Scene& scene = runtime.scene();
  for (Camera* camera : Camera::allCameras()) frame.views.push_back(CameraView::Of(*camera));
  if (frame.views.empty()) {
    const ScreenState& screen = runtime.screen();
    // A screen without width or height gets a square aspect instead of a division by zero.
    float aspect = screen.width > 0 && screen.height > 0 ? float(screen.width) / float(screen.height) : 1.0f;
    frame.views.push_back(CameraView::Default(aspect));
  }
  frame.lighting = SceneLighting::Of(scene);
  GatherMeshes(scene, runtime.clock().time(), frame);
  GatherTrails(scene, frame);
  GatherParticles(scene, frame);
  GatherWorldTexts(scene, frame);
  GatherDebugLines(runtime, frame);
  frame.ui = BuildUiDrawList(scene);
  return frame;
}

const std::vector<ColorVertex>& WorldTrianglesFor(const FrameDrawList& frame, const CameraView& view,
                                                  std::vector<ColorVertex>& scratch) {
  const size_t triangles = frame.worldTriangles.size() / 3;
  // The first pass stops at the first triangle this view leaves out. If there is none, the frame's
  // own list is returned without copying. A triangle without a tag counts as layer 0.
  bool all = true;
  for (size_t i = 0; i < triangles && all; ++i)
    all = view.Draws(i < frame.worldTriangleLayers.size() ? frame.worldTriangleLayers[i] : 0);
  if (all) return frame.worldTriangles;
  std::vector<ColorVertex>& out = scratch;
  // Clearing keeps the capacity, so one scratch vector can serve view after view. The next
  // filtered call overwrites what this one returned, so use the result before then.
  out.clear();
  for (size_t i = 0; i < triangles; ++i)
    if (view.Draws(i < frame.worldTriangleLayers.size() ? frame.worldTriangleLayers[i] : 0))
      out.insert(out.end(), frame.worldTriangles.begin() + static_cast<std::ptrdiff_t>(i * 3),
                 frame.worldTriangles.begin() + static_cast<std::ptrdiff_t>(i * 3 + 3));
  return out;
}

void AppendRibbon(const std::vector<glm::vec3>& points, float oldestWidth, float newestWidth, const Color& oldest,
                  const Color& newest, const glm::vec3& eye, bool flat, std::vector<ColorVertex>& out) {
  // Also keeps n - 1 from being zero in the division below.
  if (points.size() < 2) return;
  const size_t n = points.size();
  std::vector<ColorVertex> left(n), right(n);
  for (size_t i = 0; i < n; ++i) {
    const float t = static_cast<float>(i) / static_cast<float>(n - 1);
    // The direction at a point runs from its previous to its next neighbour, and at the two ends
    // from the one neighbour there is. Adjoining segments share this one pair of edge vertices, so
    // the ribbon bends without gaps.
    const glm::vec3 along = SafeNormalize(points[std::min(i + 1, n - 1)] - points[i > 0 ? i - 1 : 0], {1, 0, 0});
    const glm::vec3 facing = flat ? glm::vec3(0, 0, 1) : SafeNormalize(eye - points[i], {0, 0, -1});
    // When the ribbon runs straight at the eye the cross product vanishes, and +y is used as the
    // side.
    const glm::vec3 side = SafeNormalize(glm::cross(along, facing), {0, 1, 0});
    const float half = 0.5f * glm::mix(oldestWidth, newestWidth, t);
    const Color c = glm::mix(oldest, newest, t);
    left[i] = {points[i] - side * half, {t, 0}, c};
    right[i] = {points[i] + side * half, {t, 1}, c};
  }
  // Each gap between points becomes two triangles, so 5 points give 4 quads and 24 vertices.
  for (size_t i = 0; i + 1 < n; ++i) {
    out.insert(out.end(), {left[i], right[i], right[i + 1]});
    out.insert(out.end(), {left[i], right[i + 1], left[i + 1]});
  }
}

void AppendBillboard(const glm::vec3& centre, float size, const glm::vec3& right, const glm::vec3& up,
                     const Color& color, std::vector<ColorVertex>& out) {
  const glm::vec3 r = right * (0.5f * size), u = up * (0.5f * size);
  ColorVertex a{centre - r - u, {0, 0}, color}, b{centre + r - u, {1, 0}, color};
  ColorVertex c{centre + r + u, {1, 1}, color}, d{centre - r + u, {0, 1}, color};
  // Two triangles sharing the diagonal a–c; the corners are repeated because these lists have no
  // indices.
  out.insert(out.end(), {a, b, c, a, c, d});
}

}  // namespace Engine
