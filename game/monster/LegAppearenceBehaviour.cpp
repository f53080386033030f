/*
 * Moves a leg between the monster's grown and growing lists while switching its step and skeleton
 * on or off. The base hooks look after the growing list and the effect, and the overrides here add
 * the grown list and the stepper. Outside play mode both hooks return before calling the base, so
 * they change nothing.
 */
#include "game/monster/LegAppearenceBehaviour.h"

#include "engine/core/Application.h"
#include "engine/core/Time.h"
#include "game/monster/MonsterApearenceBehaviour.h"

void LegAppearenceBehaviour::SetActive(bool isActive, bool isCompleted) {
  if (!isActive)
    if (MonsterApearenceBehaviour* monster = owner.Get()) {
      // Progress has to be read before the base call, which sets it to 0 and would make a complete
      // leg look like a growing one.
      if (Progress == 1.0f)
        monster->RemoveFrom(monster->fullyGrowedLegs, this);
      else
        monster->RemoveFrom(monster->currentGrowingLimbs, this);
    }
  LimbAppearenceBehaviour::SetActive(isActive, isCompleted);
}

void LegAppearenceBehaviour::OnLimbComplete() {
  if (!Engine::Application::isPlaying()) return;  // a designer preview leaves the walking alone
  LimbAppearenceBehaviour::OnLimbComplete();
  if (Engine::LegStep* step = _legStep.Get()) step->SetEnabled(true);
  if (Engine::LimbSkeleton* skeleton = _limbSkeleton.Get()) skeleton->SetEnabled(true);
  MonsterApearenceBehaviour* monster = owner.Get();
  if (!monster) return;
  // The step and skeleton are already enabled here, so this immediate tick runs with the new leg
  // switched on.
  if (Engine::LegStepper* stepper = monster->LocomotionStepper.Get()) {
    stepper->needsUpdate = true;
    stepper->needsReset = true;
    stepper->Tick(static_cast<float>(Engine::Time::deltaTime()));
  }
  monster->AddTo(monster->fullyGrowedLegs, this);
}

void LegAppearenceBehaviour::OnDisableLimb() {
  if (!Engine::Application::isPlaying()) return;
  LimbAppearenceBehaviour::OnDisableLimb();
  if (Engine::LegStep* step = _legStep.Get()) step->SetEnabled(false);
  if (Engine::LimbSkeleton* skeleton = _limbSkeleton.Get()) skeleton->SetEnabled(false);
  if (MonsterApearenceBehaviour* monster = owner.Get()) monster->RemoveFrom(monster->fullyGrowedLegs, this);
}
