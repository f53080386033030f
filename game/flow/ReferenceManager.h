#pragma once
// The scene registry: game components find each other here instead of holding links of their own.

#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/core/Ref.h"
#include "game/core/IGameRegistry.h"
#include "game/fight/FightLinks.h"
#include "game/monster/MonsterLinks.h"

class MyGameManager;
class EndScreenBehaviour;
class SplineChunkAssembler;
class GameUIManager;
class FightManager;
class Character;
class SuccessGaugeBehaviour;

// The lower modules see it through IGameRegistry, IMonsterRegistry and IFightRegistry.
class ReferenceManager : public Engine::Component,
                         public IGameRegistry,
                         public IMonsterRegistry,
                         public IFightRegistry {
 public:
  Engine::Ref<::MyGameManager> MyGameManager;
  Engine::Ref<::EndScreenBehaviour> EndBehaviour;
  Engine::Ref<::SplineChunkAssembler> SplineChunkAssembler;
  Engine::Ref<::GameUIManager> GameUIManager;
  Engine::Ref<::FightManager> FightManager;
  Engine::Ref<Character> Player;
  /// The rendering camera's object.
  Engine::Ref<Engine::GameObject> _mainCamera;
  /// Virtual cameras, switched by activating their objects.
  Engine::Ref<Engine::GameObject> _setupCameraGame;
  Engine::Ref<Engine::GameObject> SetupCameraFight;
  Engine::Ref<Engine::GameObject> _wetupCameraWin;
  Engine::Ref<Engine::GameObject> _wetupCameraLose;
  Engine::Ref<::SuccessGaugeBehaviour> SuccessGaugeBehaviour;

  /// The current runtime's cached registry; when none is cached or it was destroyed, the first one
  /// of the loaded scene.
  static ReferenceManager* instance();

  static ::MyGameManager* myGameManager();
  static ::EndScreenBehaviour* endBehaviour();
  static ::SplineChunkAssembler* splineChunkAssembler();
  static ::GameUIManager* gameUIManager();
  static ::FightManager* fightManager();
  static Character* player();
  static Engine::GameObject* mainCamera();
  static Engine::GameObject* SetupCameraGame();
  static Engine::GameObject* setupCameraFight();
  static Engine::GameObject* SetupCameraWin();
  static Engine::GameObject* SetupCameraLose();
  static ::SuccessGaugeBehaviour* successGaugeBehaviour();

  IGameManager* gameManager() const override;
  Engine::GameObject* mainCameraObject() const override { return _mainCamera.Get(); }
  IPlayer* playerRoot() const override;
  ::SuccessGaugeBehaviour* gauge() const override { return SuccessGaugeBehaviour.Get(); }
  ::FightManager* fight() const override { return FightManager.Get(); }

 private:
  /// The cached registry, one per runtime.
  static Engine::Ref<ReferenceManager>& _instance();
};
