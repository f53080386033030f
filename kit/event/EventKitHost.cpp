/*
 * Marks the new object to survive scene loads before attaching the host component, then returns
 * that component.
 */
#include "kit/event/EventKitHost.h"

#include "engine/core/Scene.h"

namespace ORV::Kit::EventKit {

EventKitHost& EventKitHost::Create(Engine::Scene& scene) {
  Engine::GameObject& object = scene.CreateGameObject("EventKitHost");
  scene.DontDestroyOnLoad(object);
  return object.AddComponent<EventKitHost>();
}

}  // namespace ORV::Kit::EventKit
