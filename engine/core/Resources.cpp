/*
 * Keeps prefabs by name in the current runtime's registry, so what one runtime registers another
 * does not see.
 */
#include "engine/core/Resources.h"

#include "engine/core/Runtime.h"

namespace Engine {

void Resources::Register(Prefab prefab) {
  auto& prefabs = Runtime::Current().resources().prefabs;
  // Copied because the prefab itself is moved into the map.
  std::string name = prefab.name;
  prefabs.insert_or_assign(std::move(name), std::move(prefab));
}

const Prefab* Resources::Load(std::string_view name) {
  auto& prefabs = Runtime::Current().resources().prefabs;
  auto it = prefabs.find(name);
  return it == prefabs.end() ? nullptr : &it->second;
}

}  // namespace Engine
