#pragma once
// What the track and the monster look like until the artists' models exist: a road under every
// chunk, simple shapes for its coins, pickups, doors and walls, and a round monster in its family's
// colour.

#include "engine/core/GameObject.h"
#include "engine/text/Color.h"
#include "game/monster/LimbType.h"
#include "game/track/TrackAssets.h"

/// The family's colour on icons, pickups and bodies.
Engine::Color FamilyColor(LimbType family);

/// Adds the road and the shapes of its markers under a freshly built chunk.
void DecorateChunk(Engine::Scene& scene, Engine::GameObject& root, const ChunkData& data);

/// Adds a simple body under `parent`; returns the object whose colour shows the family.
Engine::GameObject& BuildMonsterShape(Engine::Scene& scene, Engine::Transform& parent);
