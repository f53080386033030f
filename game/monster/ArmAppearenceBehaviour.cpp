/*
 * Keeps the monster's limb lists in step with this arm's state. Completion adds it to
 * fullyGrowedArms; disabling or deactivating takes it out again.
 */
#include "game/monster/ArmAppearenceBehaviour.h"

#include "game/monster/MonsterApearenceBehaviour.h"

void ArmAppearenceBehaviour::SetActive(bool isActive, bool isCompleted) {
  if (!isActive)
    if (MonsterApearenceBehaviour* monster = owner.Get()) {
      // Progress tells which list holds the arm: exactly 1 means the grown arms, anything less the
      // growing limbs. It is read before the base class handles the switch.
      if (Progress == 1.0f)
        monster->RemoveFrom(monster->fullyGrowedArms, this);
      else
        monster->RemoveFrom(monster->currentGrowingLimbs, this);
    }
  LimbAppearenceBehaviour::SetActive(isActive, isCompleted);
}

void ArmAppearenceBehaviour::OnLimbComplete() {
  LimbAppearenceBehaviour::OnLimbComplete();
  if (MonsterApearenceBehaviour* monster = owner.Get()) monster->AddTo(monster->fullyGrowedArms, this);
}

void ArmAppearenceBehaviour::OnDisableLimb() {
  LimbAppearenceBehaviour::OnDisableLimb();
  if (MonsterApearenceBehaviour* monster = owner.Get()) monster->RemoveFrom(monster->fullyGrowedArms, this);
}
