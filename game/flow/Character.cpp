/*
 * Carries the player's root through a level. ResetPlayer seats it on the new track, OnStartPlaying
 * lets the follower run, and OnReachEndGame stops it and parks the root. The spline components and
 * the assembler's chunks are used without null checks, so they must exist before these calls.
 */
#include "game/flow/Character.h"

#include "engine/core/GameObject.h"
#include "game/flow/MyGameManager.h"
#include "game/flow/ReferenceManager.h"
#include "game/track/SplineChunkAssembler.h"

glm::vec3 Character::ResetPlayer() {
  if (PlayerController* controller = Controller.Get()) controller->Reset();
  // MakeFighterBodyDynamic turns a fighter's colliders solid in a fight; for the run this one must
  // be a trigger again.
  if (Engine::Collider* collider = Collider.Get()) collider->SetIsTrigger(true);
  ::MonsterApearenceBehaviour* monster = MonsterApearenceBehaviour.Get();
  if (monster && monster->LocomotionStepper) monster->LocomotionStepper->SetEnabled(true);

  SplineChunkAssembler& assembler = *ReferenceManager::splineChunkAssembler();
  Engine::SplineProjector& projector = *SplineProjector;
  projector.motion.offset.x = 0;
  projector.RebuildImmediate();
  Engine::GameObject& marker = *assembler.StartChunk->startposition;
  // The root goes to the start marker before projecting, so the percent given to the follower
  // belongs to that spot.
  projector.transform().SetPositionAndRotation(marker.transform().position(), marker.transform().rotation());
  const double percent = projector.CalculateProjection().percent;

  Engine::SplineFollower& follower = *SplineFollower;
  follower.RebuildImmediate();
  follower.SetPercent(percent);
  follower.RebuildImmediate();

  if (monster) monster->Reset();
  if (::BodyManager* body = BodyManager.Get())
    body->SetBody(ReferenceManager::myGameManager()->currentGoodLimbs.front());
  return glm::vec3(0.0f);
}

void Character::OnStartPlaying() { SplineFollower->SetEnabled(true); }

void Character::OnReachEndGame() {
  Engine::SplineFollower& follower = *SplineFollower;
  // Stopped first, so the follower no longer drives the root once it is parked.
  follower.SetEnabled(false);
  SplineChunkAssembler& assembler = *ReferenceManager::splineChunkAssembler();
  Engine::GameObject& park = *assembler.EndChunk->PlayerEndPosition;
  follower.transform().SetPositionAndRotation(park.transform().position(), park.transform().rotation());
}
