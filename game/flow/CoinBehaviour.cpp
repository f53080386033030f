#include "game/flow/CoinBehaviour.h"

#include "engine/core/GameObject.h"
#include "engine/haptics/Haptics.h"
#include "game/flow/MyGameManager.h"
#include "game/flow/ReferenceManager.h"

const int CoinBehaviour::Collect = Engine::Animator::StringToHash("Collect");

void CoinBehaviour::Start() {
  if (Engine::MeshRenderer* mesh = CoinMesh.Get()) mesh->SetSpin({0.0f, 0.0f, 1.0f}, rotationSpeed);
}

void CoinBehaviour::OnTriggerEnter(Engine::Collider&) {
  if (MyGameManager* manager = ReferenceManager::myGameManager()) ++manager->CoinsThisLevel;
  Engine::Haptics::Current().PlayPreset(Engine::HapticPreset::LightImpact);
  if (Engine::Animator* animator = Animator.Get()) animator->SetTrigger(Collect);
  // The clip takes the coin out of view; a shadow left on the road would read as a hole in it.
  if (Engine::GameObject* shadow = Shadow.Get()) shadow->SetActive(false);
}
