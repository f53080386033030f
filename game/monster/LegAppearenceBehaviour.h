#pragma once
// A leg slot: walks (handed to the monster's stepper) exactly while it is complete.

#include "engine/locomotion/LegStep.h"
#include "engine/locomotion/LimbSkeleton.h"
#include "game/monster/LimbAppearenceBehaviour.h"

class LegAppearenceBehaviour : public LimbAppearenceBehaviour {
 public:
  /// The leg's inverse-kinematics chain.
  Engine::Ref<Engine::LimbSkeleton> _limbSkeleton;
  /// The leg's step; holds the current foot position the body placer reads.
  Engine::Ref<Engine::LegStep> _legStep;

  void SetActive(bool isActive, bool isCompleted) override;

 protected:
  void OnLimbComplete() override;
  void OnDisableLimb() override;
};
