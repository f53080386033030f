#pragma once
// Composes the game scene from designer data: registry, game manager, track assembler, player root
// with its monster, the enemy, cameras, interface with the success gauge, and the fight and end
// screen. Tests, the app and the benchmarks build it here.

#include <functional>

#include "engine/core/Scene.h"
#include "game/data/GameAssets.h"
#include "game/fight/FightManager.h"
#include "game/flow/Character.h"
#include "game/flow/EndScreenBehaviour.h"
#include "game/flow/GameUIManager.h"
#include "game/flow/MyGameManager.h"
#include "game/flow/ReferenceManager.h"
#include "game/monster/RandomMonsterGenerator.h"
#include "game/monster/SuccessGaugeBehaviour.h"
#include "game/scene/MonsterBuilder.h"
#include "game/track/SplineChunkAssembler.h"

/// Ways a caller may change the composed scene (tests swap in recorders).
struct GameSceneOptions {
  /// Starts the framework in the game manager's fifth frame (the app passes the framework's start-up);
  /// by default the game is told at once that the framework is ready. Returns the status subscription.
  std::function<Engine::Connection(MyGameManager&)> startFramework;
  /// Add the fight loop and end screen components in place of the game's (the fighters stay); by
  /// default the fight of the designer data and the end screen with its claim and flying coins.
  std::function<FightManager&(Engine::GameObject&)> addFight;
  std::function<EndScreenBehaviour&(Engine::GameObject&)> addEndScreen;
  /// Adds the steering bot (headless runs).
  bool bot = false;
};

/// What was built, for callers that need to reach in.
struct GameSceneParts {
  ReferenceManager* registry = nullptr;
  MyGameManager* manager = nullptr;
  SplineChunkAssembler* assembler = nullptr;
  Character* player = nullptr;
  GameUIManager* hud = nullptr;
  /// The player's monster (on the "Monster" child of the player root).
  MonsterParts monster;
  SuccessGaugeBehaviour* gauge = nullptr;
  /// The enemy waiting at the finish.
  RandomMonsterGenerator* enemy = nullptr;
  MonsterParts enemyMonster;
};

GameSceneParts BuildGameScene(Engine::Scene& scene, const GameAssets& assets, const GameSceneOptions& options = {});
