/*
 * Finds the active cameras and converts points between world, viewport and screen space. Cameras
 * enter the runtime's CameraRegistry when enabled and leave it when disabled or destroyed, and the
 * static lookups search that registry. The conversions share HalfExtents for the size of the view,
 * and the screen versions go through the viewport ones, so a change to the projection belongs in
 * the viewport methods and in ProjectionMatrix together.
 */
#include "engine/camera/Camera.h"

#include <algorithm>
#include <cmath>
#include <glm/gtc/matrix_transform.hpp>

#include "engine/camera/CameraRegistry.h"
#include "engine/core/GameObject.h"
#include "engine/core/Runtime.h"

namespace Engine {
namespace {

// Points at the camera's own depth have no perspective projection; keep them finite.
constexpr float kMinDepth = 1e-6f;

CameraRegistry* Registry() {
  Runtime* runtime = Runtime::TryCurrent();
  return runtime ? &runtime->Service<CameraRegistry>() : nullptr;
}

}  // namespace

Camera* Camera::main() {
  CameraRegistry* registry = Registry();
  if (!registry) return nullptr;
  // Takes the first match in registry order; the depth field plays no part here.
  for (Camera* camera : registry->cameras())
    if (camera->isActiveAndEnabled() && camera->gameObject().CompareTag(kMainCameraTag)) return camera;
  return nullptr;
}

std::vector<Camera*> Camera::allCameras() {
  std::vector<Camera*> out;
  if (CameraRegistry* registry = Registry())
    for (Camera* camera : registry->cameras())
      if (camera->isActiveAndEnabled()) out.push_back(camera);
  // The sort must be stable so that cameras of equal depth keep their registry order.
  std::stable_sort(out.begin(), out.end(), [](Camera* a, Camera* b) { return a->depth < b->depth; });
  return out;
}

void Camera::OnEnable() { gameObject().scene().runtime().Service<CameraRegistry>().Add(*this); }

void Camera::OnDisable() {
  // Uses a lookup that may return null, so there is nothing to do when the registry is not there.
  if (auto* registry = gameObject().scene().runtime().FindService<CameraRegistry>()) registry->Remove(*this);
}

void Camera::OnDestroy() { OnDisable(); }

int Camera::pixelWidth() const { return gameObject().scene().runtime().screen().width; }
int Camera::pixelHeight() const { return gameObject().scene().runtime().screen().height; }

float Camera::aspect() const {
  const int w = pixelWidth(), h = pixelHeight();
  // The fallback of 1 keeps a screen without a size from causing a division by zero here or a
  // zero-width view in HalfExtents.
  return w > 0 && h > 0 ? static_cast<float>(w) / static_cast<float>(h) : 1.0f;
}

glm::vec2 Camera::HalfExtents() const {
  // At 60 degrees the half height is tan 30°, about 0.577 per unit of distance; on a 1920 × 1080
  // screen the half width is then about 1.026.
  const float halfHeight = orthographic() ? orthographicSize : std::tan(glm::radians(fieldOfView) * 0.5f);
  return {halfHeight * aspect(), halfHeight};
}

glm::mat4 Camera::ViewMatrix() const {
  const Transform& t = transform();
  // The inverse of the camera's pose without scale: translation is undone first, then rotation,
  // whose conjugate is its inverse for a unit quaternion. An unrotated camera at z -10 sees the
  // world origin at z 10.
  return glm::mat4_cast(glm::conjugate(t.rotation())) * glm::translate(glm::mat4(1.0f), -t.position());
}

glm::mat4 Camera::ProjectionMatrix() const {
  if (orthographic()) {
    const glm::vec2 half = HalfExtents();
    return glm::orthoLH_NO(-half.x, half.x, -half.y, half.y, nearClipPlane, farClipPlane);
  }
  return glm::perspectiveLH_NO(glm::radians(fieldOfView), aspect(), nearClipPlane, farClipPlane);
}

glm::vec3 Camera::WorldToViewportPoint(const glm::vec3& world) const {
  const Transform& t = transform();
  const glm::vec3 local = glm::conjugate(t.rotation()) * (world - t.position());
  const glm::vec2 half = HalfExtents();
  glm::vec2 ndc;
  if (orthographic()) {
    ndc = glm::vec2(local) / half;
  } else {
    // Only the divisor is kept away from zero, with its sign preserved; the returned z is the true
    // depth. Behind the camera the divisor is negative, so x and y come out mirrored.
    const float z = std::abs(local.z) < kMinDepth ? std::copysign(kMinDepth, local.z) : local.z;
    ndc = glm::vec2(local) / (half * z);
  }
  return {(ndc + 1.0f) * 0.5f, local.z};
}

glm::vec3 Camera::ViewportToWorldPoint(const glm::vec3& viewport) const {
  const glm::vec2 ndc = glm::vec2(viewport) * 2.0f - 1.0f;
  const glm::vec2 half = HalfExtents();
  const float z = viewport.z;
  // Undoes WorldToViewportPoint: in perspective the offset grows with distance, so viewport x 1 at
  // z 10 lies ten half widths to the right. At z 0 every perspective point collapses onto the
  // camera position.
  const glm::vec3 local = orthographic() ? glm::vec3(ndc * half, z) : glm::vec3(ndc * half * z, z);
  const Transform& t = transform();
  return t.position() + t.rotation() * local;
}

glm::vec3 Camera::ScreenToViewportPoint(const glm::vec3& screen) const {
  // Dividing by at least 1 keeps the result finite when the screen has no size.
  return {screen.x / static_cast<float>(std::max(1, pixelWidth())),
          screen.y / static_cast<float>(std::max(1, pixelHeight())), screen.z};
}

glm::vec3 Camera::ViewportToScreenPoint(const glm::vec3& viewport) const {
  return {viewport.x * static_cast<float>(pixelWidth()), viewport.y * static_cast<float>(pixelHeight()), viewport.z};
}

glm::vec3 Camera::WorldToScreenPoint(const glm::vec3& world) const {
  return ViewportToScreenPoint(WorldToViewportPoint(world));
}

glm::vec3 Camera::ScreenToWorldPoint(const glm::vec3& screen) const {
  return ViewportToWorldPoint(ScreenToViewportPoint(screen));
}

Ray Camera::ViewportPointToRay(const glm::vec3& viewport) const {
  const Transform& t = transform();
  Ray ray;
  // The caller's z is replaced by the near plane distance, so the ray starts where drawing starts.
  ray.origin = ViewportToWorldPoint({viewport.x, viewport.y, nearClipPlane});
  if (orthographic()) {
    ray.direction = t.forward();
  } else {
    const glm::vec2 ndc = glm::vec2(viewport) * 2.0f - 1.0f;
    // The point at distance 1 in camera space gives the direction directly, without subtracting
    // two world positions. The screen centre has ndc 0, which yields the camera's forward.
    ray.direction = glm::normalize(t.rotation() * glm::vec3(ndc * HalfExtents(), 1.0f));
  }
  return ray;
}

Ray Camera::ScreenPointToRay(const glm::vec3& screen) const {
  return ViewportPointToRay(ScreenToViewportPoint(screen));
}

}  // namespace Engine
