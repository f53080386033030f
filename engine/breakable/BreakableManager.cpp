/*
 * Finds or makes the scene object that fragments are parented to; the fragments are simply its
 * children, so counting and clearing walk the child list and no separate record is kept.
 */
#include "engine/breakable/BreakableManager.h"

#include "engine/core/GameObject.h"
#include "engine/core/Runtime.h"
#include "engine/core/Scene.h"

namespace Engine {

BreakableManager* BreakableManager::Find(Scene& scene) {
  for (BreakableManager* m : scene.FindObjectsOfType<BreakableManager>(true))
    if (!m->gameObject().IsDestroying()) return m;
  return nullptr;
}

BreakableManager& BreakableManager::Instance(Scene& scene) {
  if (BreakableManager* existing = Find(scene)) return *existing;
  return scene.CreateGameObject("BreakableManager").AddComponent<BreakableManager>();
}

std::size_t BreakableManager::fragmentCount() const {
  std::size_t n = 0;
  for (Transform* child : transform().children()) n += !child->gameObject().IsDestroying();
  return n;
}

void BreakableManager::Clear() {
  // Walks a copy of the child list, so the loop does not depend on that list staying unchanged
  // while Destroy runs.
  for (Transform* child : std::vector<Transform*>(transform().children())) Destroy(&child->gameObject());
}

}  // namespace Engine
