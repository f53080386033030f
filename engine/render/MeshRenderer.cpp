/*
 * Switches a renderer between a shared material and a private copy, and builds objects that carry
 * a primitive mesh. Setting a shared material drops the private copy, and with it any edits made
 * through material().
 */
#include "engine/render/MeshRenderer.h"

#include "engine/core/Scene.h"

namespace Engine {

void MeshRenderer::SetSharedMaterial(std::shared_ptr<const Material> material) {
  _shared = material ? std::move(material) : Material::Default();
  _own.reset();
}

Material& MeshRenderer::material() {
  if (!_own) _own = std::make_unique<Material>(*_shared);
  return *_own;
}

// The lit flag is read before the swap, so it comes from the own instance when there is one.
void MeshRenderer::SetColor(const Color& color) { SetSharedMaterial(Material::Plain(color, drawnMaterial().lit)); }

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
