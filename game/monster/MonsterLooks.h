#pragma once
// The few ways the monster parts change how things look, in one place: a renderer's colour, a named
// colour description shared by several renderers, and a door's reaction. Today they write the
// renderers' plain colours and set animator triggers; shared materials and moving clips replace
// their insides without touching the callers.

#include <string>
#include <vector>

#include "engine/anim/Animator.h"
#include "engine/render/MeshRenderer.h"
#include "engine/text/Color.h"

/// A named look several renderers share: main colour, lit or flat.
struct LookMaterial {
  std::string name;
  Engine::Color mainColor = Engine::Colors::White;
  bool lit = true;
};

/// The colour the renderer shows when nothing overrides it (its material's main colour).
Engine::Color MaterialColour(const Engine::MeshRenderer& renderer);
/// Sets the main colour of the renderer's own look (a hit flash, a skin's tint).
void SetLimbColour(Engine::MeshRenderer& renderer, const Engine::Color& colour);
/// Gives the renderer a shared look.
void ApplyMaterial(Engine::MeshRenderer& renderer, const LookMaterial& material);
/// Plays a door's "Good" or "Bad" reaction on its animator.
void PlayDoorReaction(Engine::Animator& animator, int triggerHash);
