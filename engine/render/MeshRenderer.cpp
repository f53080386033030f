/*
 * Manages which material a renderer draws with and works out its matrix for a given time, and
 * creates ready-made primitive objects. A renderer holds a shared material and, once material()
 * has been called, a copy of its own.
 */
#include "engine/render/MeshRenderer.h"

#include <cmath>
#include <glm/gtc/matrix_transform.hpp>
#include <glm/gtc/quaternion.hpp>

#include "engine/core/Scene.h"

namespace Engine {

// Null selects the default material, so `_shared` can be copied from afterwards. Dropping `_own`
// discards changes made through material() and leaves references it returned dangling.
void MeshRenderer::SetSharedMaterial(std::shared_ptr<const Material> material) {
  _shared = material ? std::move(material) : Material::Default();
  _own.reset();
}

Material& MeshRenderer::material() {
  // Copied on the first call only, so edits stay with this renderer and later calls return the
  // same instance.
  if (!_own) _own = std::make_unique<Material>(*_shared);
  return *_own;
}

// The lit flag is read before SetSharedMaterial drops the renderer's own copy.
void MeshRenderer::SetColor(const Color& color) { SetSharedMaterial(Material::Plain(color, drawnMaterial().lit)); }

glm::mat4 MeshRenderer::DrawnMatrix(double seconds) const {
  const Transform& t = transform();
  if (_spinRate == 0.0f) return t.localToWorldMatrix();
  // The turn's angle, wrapped to one revolution in double so that it keeps its precision however
  // long the game runs.
  const double degrees = std::fmod(static_cast<double>(_spinRate) * seconds, 360.0);
  // At a rate of 90 after 5 seconds, 450 wraps to 90 degrees. Multiplying on the right turns the
  // object about its own axis, and the transform itself is not changed.
  const glm::quat rotation = t.localRotation() * glm::angleAxis(glm::radians(static_cast<float>(degrees)), _spinAxis);
  const glm::mat4 local = glm::translate(glm::mat4(1.0f), t.localPosition()) * glm::mat4_cast(rotation) *
                          glm::scale(glm::mat4(1.0f), t.localScale());
  const Transform* parent = t.parent();
  return parent ? parent->localToWorldMatrix() * local : local;
}

GameObject& CreatePrimitive(Scene& scene, PrimitiveType type, const char* name, const Color& color, Transform* parent) {
  return CreatePrimitive(scene, type, name, Material::Plain(color), parent);
}

GameObject& CreatePrimitive(Scene& scene, PrimitiveType type, const char* name,
                            std::shared_ptr<const Material> material, Transform* parent) {
  GameObject& object = scene.CreateGameObject(name, parent);
  auto& renderer = object.AddComponent<MeshRenderer>();
  renderer.SetPrimitive(type);
  renderer.SetSharedMaterial(std::move(material));
  return object;
}

}  // namespace Engine
