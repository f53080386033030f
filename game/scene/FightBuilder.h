#pragma once
// Composes the fight: a fighter on the player and on the enemy, an attack driver with its swing on
// every arm of both, the two health bars and the "Tap!" prompt on the end-game panel, the framing
// of the fight's camera, the "FloatingText" resource and the fight loop itself.

#include <functional>

#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "game/fight/FightManager.h"
#include "game/fight/FightSettings.h"
#include "game/flow/GameUIManager.h"
#include "game/scene/MonsterBuilder.h"

class Character;
class RandomMonsterGenerator;

/// What the fight is built onto.
struct FightTargets {
  Character* player = nullptr;
  MonsterParts playerMonster;
  RandomMonsterGenerator* enemy = nullptr;
  MonsterParts enemyMonster;
  GameUIManager* hud = nullptr;
  /// The fight's virtual camera (optional): it frames both fighters from then on.
  Engine::GameObject* camera = nullptr;
};

/// Builds the fight on a new "Fight" object; `addFight` (tests) may put another FightManager there,
/// which then gets no designer values.
FightManager& BuildFight(Engine::Scene& scene, const FightSettings& settings, const FightTargets& targets,
                         const std::function<FightManager&(Engine::GameObject&)>& addFight = {});
