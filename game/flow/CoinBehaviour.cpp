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
  const float degrees = rotationSpeed * static_cast<float>(Engine::Time::deltaTime());
  // At 180 degrees per second, a 0.02 s frame turns 3.6 degrees; the quaternion is rebuilt only
  // when that angle changes.
  if (degrees != _stepDegrees) {
    _stepDegrees = degrees;
    _step = glm::quat(glm::radians(glm::vec3(0.0f, 0.0f, degrees)));
  }
  // The same turn Transform::Rotate makes, without building the quaternion again.
  Engine::Transform& spun = mesh->transform();
  spun.SetLocalRotation(spun.localRotation() * _step);
}

void CoinBehaviour::OnTriggerEnter(Engine::Collider&) {
  if (MyGameManager* manager = ReferenceManager::myGameManager()) ++manager->CoinsThisLevel;
  Engine::Haptics::Current().PlayPreset(Engine::HapticPreset::LightImpact);
  if (Engine::Animator* animator = Animator.Get()) animator->SetTrigger(Collect);
  // The clip takes the coin out of view; a shadow left on the road would read as a hole in it.
  if (Engine::GameObject* shadow = Shadow.Get()) shadow->SetActive(false);
}
