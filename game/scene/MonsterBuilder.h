#pragma once
// Composes monsters, pickups and doors from the monster designer data: the slots with a skin per
// family on their bones, a body per family with the slots' anchors, the stepper and the body placer.

#include <vector>

#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "engine/locomotion/LegStepper.h"
#include "game/data/MonsterAssets.h"
#include "game/monster/BodyManager.h"
#include "game/monster/BodyPlacer.h"
#include "game/monster/MonsterApearenceBehaviour.h"
#include "game/track/TrackAssets.h"

struct MonsterParts {
  MonsterApearenceBehaviour* monster = nullptr;
  BodyManager* body = nullptr;
  BodyPlacer* placer = nullptr;
  Engine::LegStepper* stepper = nullptr;
};

/// Adds a monster to `root` (which it scales by the layout): slots of `layout`, with skins and bodies
/// for every family of `families`. Every slot starts hidden, at progress 0, not walking.
MonsterParts BuildMonster(Engine::Scene& scene, Engine::GameObject& root, const MonsterSettings& settings,
                          const SlotLayout& layout, const std::vector<LimbType>& families);

/// Makes a pickup of the marker's role on `at`: trigger, skins of every family, good and bad decorations.
void BuildLimbPickup(Engine::Scene& scene, Engine::GameObject& at, const ChunkMarker& item,
                     const MonsterSettings& settings);

/// Makes a door on `at` spanning the road: trigger, good and bad halves in the level's families' looks,
/// reaction animator and effects.
void BuildDoor(Engine::Scene& scene, Engine::GameObject& at, const ChunkMarker& item, float roadHalfWidth,
               const MonsterSettings& settings);
