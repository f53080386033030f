#pragma once
// An arm slot: counts as the monster's arm while it is complete.

#include "game/monster/LimbAppearenceBehaviour.h"

class ArmAttackBehaviour;

class ArmAppearenceBehaviour : public LimbAppearenceBehaviour {
 public:
  /// The arm's attack driver.
  Engine::Ref<::ArmAttackBehaviour> ArmAttackBehaviour;

  void SetActive(bool isActive, bool isCompleted) override;

 protected:
  void OnLimbComplete() override;
  void OnDisableLimb() override;
};
