/*
 * Draws one look when the object awakes and applies it if a renderer is linked.
 */
#include "game/monster/MaterialRandomizer.h"

#include "engine/random/RandomElement.h"

void MaterialRandomizer::Awake() {
  const LookMaterial& material = Engine::RandomElement(Materials);
  if (Engine::MeshRenderer* renderer = Renderer.Get()) ApplyMaterial(*renderer, material);
}
