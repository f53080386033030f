/*
 * Gives static access to the objects wired into the scene's registry component. Each static getter
 * passes a pointer to its field to one shared reader, which finds the registry through the
 * runtime's cache and returns the field's raw pointer. Nothing is copied out of the registry, so a
 * field wired later is seen by the next call.
 */
#include "game/flow/ReferenceManager.h"

#include "engine/core/Runtime.h"
#include "game/fight/FightManager.h"
#include "game/flow/Character.h"
#include "game/flow/EndScreenBehaviour.h"
#include "game/flow/GameUIManager.h"
#include "game/flow/MyGameManager.h"
#include "game/monster/SuccessGaugeBehaviour.h"
#include "game/track/SplineChunkAssembler.h"

namespace {

struct CachedReferenceManager {
  Engine::Ref<ReferenceManager> registry;
};

}  // namespace

Engine::Ref<ReferenceManager>& ReferenceManager::_instance() {
  return Engine::Runtime::Current().Service<CachedReferenceManager>().registry;
}

ReferenceManager* ReferenceManager::instance() {
  Engine::Ref<ReferenceManager>& cached = _instance();
  // A search that finds nothing leaves the reference empty, so the next call searches again.
  if (!cached) cached = Engine::FindObjectOfType<ReferenceManager>(true);
  return cached.Get();
}

namespace {

// Null means either that there is no registry or that the field is empty; a caller can't tell
// which.
template <typename T>
T* Read(Engine::Ref<T> ReferenceManager::*field) {
  ReferenceManager* registry = ReferenceManager::instance();
  return registry ? (registry->*field).Get() : nullptr;
}

}  // namespace

::MyGameManager* ReferenceManager::myGameManager() { return Read(&ReferenceManager::MyGameManager); }
::EndScreenBehaviour* ReferenceManager::endBehaviour() { return Read(&ReferenceManager::EndBehaviour); }
::SplineChunkAssembler* ReferenceManager::splineChunkAssembler() {
  return Read(&ReferenceManager::SplineChunkAssembler);
}
::GameUIManager* ReferenceManager::gameUIManager() { return Read(&ReferenceManager::GameUIManager); }
::FightManager* ReferenceManager::fightManager() { return Read(&ReferenceManager::FightManager); }
Character* ReferenceManager::player() { return Read(&ReferenceManager::Player); }
Engine::GameObject* ReferenceManager::mainCamera() { return Read(&ReferenceManager::_mainCamera); }
Engine::GameObject* ReferenceManager::SetupCameraGame() { return Read(&ReferenceManager::_setupCameraGame); }
Engine::GameObject* ReferenceManager::setupCameraFight() { return Read(&ReferenceManager::SetupCameraFight); }
Engine::GameObject* ReferenceManager::SetupCameraWin() { return Read(&ReferenceManager::_wetupCameraWin); }
Engine::GameObject* ReferenceManager::SetupCameraLose() { return Read(&ReferenceManager::_wetupCameraLose); }
::SuccessGaugeBehaviour* ReferenceManager::successGaugeBehaviour() {
  return Read(&ReferenceManager::SuccessGaugeBehaviour);
}

// Reads this object's own field, not the cached registry's. Defined here because converting to the
// interface pointer needs the complete class, which the header only forward-declares.
IGameManager* ReferenceManager::gameManager() const { return MyGameManager.Get(); }
IPlayer* ReferenceManager::playerRoot() const { return Player.Get(); }
