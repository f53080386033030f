/*
 * Mounts a monster's limb slots on one body variant and tints that body red for a while after a
 * hit. Activate copies the anchors' world poses to the slots once, without parenting them.
 * TakeDamage only sets the colour and the timer; Update counts the timer down and puts the
 * remembered colour back.
 */
#include "game/monster/BodyBehaviour.h"

#include "engine/core/Time.h"
#include "game/monster/BodyManager.h"
#include "game/monster/MonsterApearenceBehaviour.h"
#include "game/monster/MonsterLooks.h"

namespace {

template <typename T>
void Mount(const std::vector<Engine::Ref<T>>& slots, const std::vector<Engine::Ref<Engine::GameObject>>& anchors) {
  // Slot and anchor are paired by index; slots beyond the shorter list, or with an empty reference
  // on either side, keep their pose.
  for (size_t i = 0; i < slots.size() && i < anchors.size(); ++i)
    if (slots[i] && anchors[i])
      slots[i]->transform().SetPositionAndRotation(anchors[i]->transform().position(),
                                                   anchors[i]->transform().rotation());
}

}  // namespace

void BodyBehaviour::Awake() {
  if (Engine::MeshRenderer* renderer = Renderer.Get()) {
    _materialColour = MaterialColour(*renderer);
    _hasMaterialColour = true;
  }
}

void BodyBehaviour::Activate() {
  gameObject().SetActive(true);
  ::BodyManager* manager = BodyManager.Get();
  MonsterApearenceBehaviour* monster = manager ? manager->MonsterApearenceBehaviour.Get() : nullptr;
  if (!monster) return;
  Mount(monster->ArmsAppearenceBehaviours, ArmsPositions);
  Mount(monster->LegAppearenceBehaviours, LegsPositions);
}

void BodyBehaviour::TakeDamage() {
  DamageVisualTimer = DamageVisualTime;
  if (Engine::MeshRenderer* renderer = Renderer.Get()) {
    // Covers a hit that arrives before Awake found a renderer. The colour is read once, before red
    // is written; reading it during a flash would make red the colour to return to.
    if (!_hasMaterialColour) {
      _materialColour = MaterialColour(*renderer);
      _hasMaterialColour = true;
    }
    SetLimbColour(*renderer, {1, 0, 0, 1});
  }
}

void BodyBehaviour::Update() {
  if (DamageVisualTimer <= 0) return;
  DamageVisualTimer -= static_cast<float>(Engine::Time::deltaTime());
  // Back to the material's own colour (the family's look), not to plain white.
  if (DamageVisualTimer < 0)
    if (Engine::MeshRenderer* renderer = Renderer.Get()) SetLimbColour(*renderer, _materialColour);
}
