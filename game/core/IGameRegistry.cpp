/*
 * Finds the scene's registry once per runtime and remembers it, so the static finders can be
 * called often without searching the scene again. Each finder goes through instance() and passes
 * on its nullptr when there is no registry.
 */
#include "game/core/IGameRegistry.h"

#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/core/Runtime.h"

namespace {

// The registry found last in this runtime: its component (which tells when it is destroyed) and the
// registry it is.
struct CachedGameRegistry {
  Engine::Ref<Engine::Component> component;
  IGameRegistry* registry = nullptr;
};

}  // namespace

IGameRegistry* IGameRegistry::instance() {
  CachedGameRegistry& cached = Engine::Runtime::Current().Service<CachedGameRegistry>();
  // The plain registry pointer cannot tell when its object is destroyed, but the component Ref
  // can, so the Ref decides whether to search again. A search that finds nothing leaves it empty,
  // and the next call searches anew.
  if (!cached.component) {
    cached.registry = Engine::FindObjectOfType<IGameRegistry>(true);
    cached.component = dynamic_cast<Engine::Component*>(cached.registry);
  }
  return cached.component ? cached.registry : nullptr;
}

IGameManager* IGameRegistry::FindGameManager() {
  IGameRegistry* registry = instance();
  return registry ? registry->gameManager() : nullptr;
}

Engine::GameObject* IGameRegistry::FindMainCamera() {
  IGameRegistry* registry = instance();
  return registry ? registry->mainCameraObject() : nullptr;
}

IPlayer* IGameRegistry::FindPlayer() {
  IGameRegistry* registry = instance();
  return registry ? registry->playerRoot() : nullptr;
}
