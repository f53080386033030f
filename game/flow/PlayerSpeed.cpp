/*
 * Samples the curve again on every update; if either reference is missing, the follower keeps its
 * last speed.
 */
#include "game/flow/PlayerSpeed.h"

void PlayerSpeed::Update() {
  Engine::SplineFollower* follower = SplineFollower.Get();
  MonsterApearenceBehaviour* monster = MonsterApearence.Get();
  if (!follower || !monster) return;
  follower->followSpeed = SpeedByLegsCount.Evaluate(static_cast<float>(monster->fullyGrowedLegs.size()));
}
