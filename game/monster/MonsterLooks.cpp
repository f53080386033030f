/*
 * Small helpers that read or set a renderer's colour, build a material from a look and fire an
 * animator trigger.
 */
#include "game/monster/MonsterLooks.h"

#include "engine/render/Material.h"

// The renderer must already have a shared material.
Engine::Color MaterialColour(const Engine::MeshRenderer& renderer) { return renderer.sharedMaterial()->color; }

void SetLimbColour(Engine::MeshRenderer& renderer, const Engine::Color& colour) { renderer.material().color = colour; }

void ApplyMaterial(Engine::MeshRenderer& renderer, const LookMaterial& material) {
  // Each call builds a new material, so renderers given the same look do not share one.
  auto shared = std::make_shared<Engine::Material>();
  shared->name = material.name;
  shared->color = material.mainColor;
  shared->lit = material.lit;
  renderer.SetSharedMaterial(std::move(shared));
}

void PlayDoorReaction(Engine::Animator& animator, int triggerHash) { animator.SetTrigger(triggerHash); }
