#include "game/flow/CoinBehaviour.h"

#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "engine/haptics/Haptics.h"
#include "game/flow/MyGameManager.h"
#include "game/flow/ReferenceManager.h"

const int CoinBehaviour::Collect = Engine::Animator::StringToHash("Collect");

void CoinBehaviour::Update() {
  Engine::MeshRenderer* mesh = CoinMesh.Get();
  if (!mesh) return;
  mesh->transform().Rotate({0, 0, rotationSpeed * static_cast<float>(Engine::Time::deltaTime())});
}

void CoinBehaviour::OnTriggerEnter(Engine::Collider&) {
  if (MyGameManager* manager = ReferenceManager::myGameManager()) ++manager->CoinsThisLevel;
  Engine::Haptics::Current().PlayPreset(Engine::HapticPreset::LightImpact);
  if (Engine::Animator* animator = Animator.Get()) animator->SetTrigger(Collect);
}
