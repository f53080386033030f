#pragma once
// The player's root: groups the player's components and plays the player's part of the level's
// state changes (placed at the start, running, parked at the finish).

#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/physics/Collider.h"
#include "engine/spline/SplineFollower.h"
#include "engine/spline/SplineProjector.h"
#include "game/core/IPlayer.h"
#include "game/fight/FightLinks.h"
#include "game/fight/MonsterFightBehaviour.h"
#include "game/flow/PlayerController.h"
#include "game/monster/BodyManager.h"
#include "game/monster/MonsterApearenceBehaviour.h"
#include "game/monster/MonsterLinks.h"

// The lower modules see it through IPlayer, IMonsterPlayer and IFightPlayer.
class Character : public Engine::Component, public IPlayer, public IMonsterPlayer, public IFightPlayer {
 public:
  Engine::Ref<::MonsterApearenceBehaviour> MonsterApearenceBehaviour;
  Engine::Ref<PlayerController> Controller;
  Engine::Ref<::BodyManager> BodyManager;
  Engine::Ref<::MonsterFightBehaviour> MonsterFightBehaviour;
  Engine::Ref<Engine::SplineProjector> SplineProjector;
  Engine::Ref<Engine::SplineFollower> SplineFollower;
  Engine::Ref<Engine::Collider> Collider;

  /// Places the player at the new track's start (follower left as it is); returns the zero vector.
  glm::vec3 ResetPlayer();
  /// Turns the follower on: the monster starts running.
  void OnStartPlaying();
  /// Turns the follower off and parks the root at the end chunk's player position.
  void OnReachEndGame();
  void SucessLevel() {}
  void FailLevel() {}

  Engine::Transform& root() const override { return transform(); }
  Engine::Collider* collider() const override { return Collider.Get(); }
  Engine::SplineFollower* follower() const override { return SplineFollower.Get(); }
  ::MonsterApearenceBehaviour* monster() const override { return MonsterApearenceBehaviour.Get(); }
  ::BodyManager* body() const override { return BodyManager.Get(); }
  ::MonsterFightBehaviour* fighter() const override { return MonsterFightBehaviour.Get(); }
};
