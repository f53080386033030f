#pragma once
// The follow speed comes from the number of fully grown legs, through a designer curve.

#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/curve/AnimationCurve.h"
#include "engine/spline/SplineFollower.h"
#include "game/monster/MonsterApearenceBehaviour.h"

class PlayerSpeed : public Engine::Component {
 public:
  Engine::Ref<Engine::SplineFollower> SplineFollower;
  Engine::Ref<MonsterApearenceBehaviour> MonsterApearence;
  /// Follow speed (units per second) by fully grown leg count.
  Engine::AnimationCurve SpeedByLegsCount;

  void Update() override;
};
