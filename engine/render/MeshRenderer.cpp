#include "engine/render/MeshRenderer.h"

#include "engine/core/Scene.h"

namespace Engine {

GameObject& CreatePrimitive(Scene& scene, PrimitiveType type, const char* name, const Color& color, Transform* parent) {
  GameObject& object = scene.CreateGameObject(name, parent);
  auto& renderer = object.AddComponent<MeshRenderer>();
  renderer.SetPrimitive(type);
  renderer.color = color;
  return object;
}

}  // namespace Engine
