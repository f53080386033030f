#pragma once
// Composes the game scene from designer data: registry, game manager, track assembler, player root,
// cameras, interface and the parts still to come. Tests, the app and the benchmarks build it here.

#include <functional>

#include "engine/core/Scene.h"
#include "game/flow/Character.h"
#include "game/flow/GameUIManager.h"
#include "game/flow/MyGameManager.h"
#include "game/flow/ReferenceManager.h"
#include "game/scene/GameAssets.h"
#include "game/track/SplineChunkAssembler.h"

/// Ways a caller may change the composed scene (tests swap in recorders).
struct GameSceneOptions {
  /// Starts the framework in the game manager's fifth frame (the app passes the framework's start-up);
  /// by default the game is told at once that the framework is ready. Returns the status subscription.
  std::function<Engine::Connection(MyGameManager&)> startFramework;
  /// Add the fight, end screen, monster and body components; by default the placeholders.
  std::function<FightManager&(Engine::GameObject&)> addFight;
  std::function<EndScreenBehaviour&(Engine::GameObject&)> addEndScreen;
  std::function<MonsterApearenceBehaviour&(Engine::GameObject&)> addMonster;
  std::function<BodyManager&(Engine::GameObject&)> addBody;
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
};

GameSceneParts BuildGameScene(Engine::Scene& scene, const GameAssets& assets, const GameSceneOptions& options = {});
