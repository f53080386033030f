#pragma once
// A rendering camera: where the renderer looks from and how it projects.
//
// Conventions (the engine's, left-handed): x right, y up, z forward; the camera looks along its
// transform's forward (+z). Screen points are pixels of Engine::Screen with the origin at the
// bottom left; their z is the distance in world units in front of the camera, along forward.
// Viewport points are the same with x and y as fractions of the screen (0 … 1). The camera covers
// the whole screen; the transform's scale is ignored.

#include <cstdint>
#include <glm/glm.hpp>
#include <string_view>
#include <vector>

#include "engine/camera/Ray.h"
#include "engine/core/Component.h"

namespace Engine {

enum class CameraProjection { Perspective, Orthographic };

/// What the camera clears before it draws.
enum class CameraClear {
  SolidColor,  // colour and depth (the main camera)
  DepthOnly,   // depth only: draws over the cameras before it (an overlay such as a tutorial hand)
  Nothing,
};

class Camera : public Component {
 public:
  /// The tag that makes a camera the main one.
  static constexpr std::string_view kMainCameraTag = "MainCamera";

  /// The first enabled camera (on an active object) tagged "MainCamera", or nullptr.
  static Camera* main();
  /// Every enabled camera on an active object, in drawing order (lower depth first, then the
  /// order they were enabled).
  static std::vector<Camera*> allCameras();

  CameraProjection projection = CameraProjection::Perspective;
  /// Vertical field of view in degrees (perspective). Typical 60.
  float fieldOfView = 60.0f;
  /// Half the view's height in world units (orthographic). Typical 5; H ÷ 2 for screen-pixel units.
  float orthographicSize = 5.0f;
  /// Nearest and farthest drawn distances along forward, in world units.
  float nearClipPlane = 0.3f;
  float farClipPlane = 1000.0f;
  CameraClear clearFlags = CameraClear::SolidColor;
  /// Linear RGBA in [0, 1] used by SolidColor.
  glm::vec4 backgroundColor{0.19f, 0.30f, 0.47f, 1.0f};
  /// Drawing order among cameras: lower draws first.
  float depth = 0.0f;
  /// The object layers (GameObject::layer, 0..31) this camera draws, one bit each; all by default.
  /// An overlay camera draws only its own layer: cullingMask = CameraLayers::Mask(layer).
  std::uint32_t cullingMask = 0xFFFFFFFFu;

  /// Whether objects on `layer` are drawn by this camera.
  bool Draws(int layer) const { return layer >= 0 && layer < 32 && (cullingMask >> layer & 1u) != 0; }

  bool orthographic() const { return projection == CameraProjection::Orthographic; }
  void SetOrthographic(bool ortho) {
    projection = ortho ? CameraProjection::Orthographic : CameraProjection::Perspective;
  }
  /// Screen width ÷ height (1 when the screen has no size).
  float aspect() const;
  int pixelWidth() const;
  int pixelHeight() const;

  /// World → camera space (camera at the origin, looking along +z, y up).
  glm::mat4 ViewMatrix() const;
  /// Camera space → clip space for OpenGL (depth −1 at the near plane, +1 at the far plane).
  glm::mat4 ProjectionMatrix() const;
  glm::mat4 ViewProjectionMatrix() const { return ProjectionMatrix() * ViewMatrix(); }

  /// World point → screen pixels (x, y) and distance in front of the camera (z; negative behind).
  glm::vec3 WorldToScreenPoint(const glm::vec3& world) const;
  /// Screen pixels (x, y) with a distance in front of the camera (z) → world point.
  glm::vec3 ScreenToWorldPoint(const glm::vec3& screen) const;
  glm::vec3 WorldToViewportPoint(const glm::vec3& world) const;
  glm::vec3 ViewportToWorldPoint(const glm::vec3& viewport) const;
  glm::vec3 ScreenToViewportPoint(const glm::vec3& screen) const;
  glm::vec3 ViewportToScreenPoint(const glm::vec3& viewport) const;
  /// The ray from the near plane through a screen point (its z is ignored).
  Ray ScreenPointToRay(const glm::vec3& screen) const;
  Ray ScreenPointToRay(const glm::vec2& screen) const { return ScreenPointToRay(glm::vec3(screen, 0.0f)); }
  Ray ViewportPointToRay(const glm::vec3& viewport) const;

  void OnEnable() override;
  void OnDisable() override;
  void OnDestroy() override;

 private:
  /// Half extents of the view at distance 1 (perspective) or in world units (orthographic).
  glm::vec2 HalfExtents() const;
};

}  // namespace Engine
