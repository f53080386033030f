#pragma once
// An arm slot: counts as the monster's arm while it is complete.

#include "game/monster/LimbAppearenceBehaviour.h"

class ArmAppearenceBehaviour : public LimbAppearenceBehaviour {
 public:
  /// The arm's attack driver (the fight fills it).
  Engine::Ref<Engine::Component> ArmAttackBehaviour;

  void SetActive(bool isActive, bool isCompleted) override;

 protected:
  void OnLimbComplete() override;
  void OnDisableLimb() override;
};
