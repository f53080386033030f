#include "game/monster/MonsterLooks.h"

Engine::Color MaterialColour(const Engine::MeshRenderer& renderer) { return renderer.color; }

void SetLimbColour(Engine::MeshRenderer& renderer, const Engine::Color& colour) { renderer.color = colour; }

void ApplyMaterial(Engine::MeshRenderer& renderer, const LookMaterial& material) {
  renderer.color = material.mainColor;
  renderer.lit = material.lit;
}

void PlayDoorReaction(Engine::Animator& animator, int triggerHash) { animator.SetTrigger(triggerHash); }
