#pragma once
// The player's root: groups the player's components and plays the player's part of the level's
// state changes (placed at the start, running, parked at the finish).

#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/physics/Collider.h"
#include "engine/spline/SplineFollower.h"
#include "engine/spline/SplineProjector.h"
#include "game/fight/MonsterFightBehaviour.h"
#include "game/flow/PlayerController.h"
#include "game/monster/BodyManager.h"
#include "game/monster/MonsterApearenceBehaviour.h"

class Character : public Engine::Component {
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
};
