#pragma once
// Keeps a target point (the body's holder) at the mean height of the monster's walking feet plus a
// base height.

#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/core/Ref.h"

class MonsterApearenceBehaviour;

class BodyPlacer : public Engine::Component {
 public:
  Engine::Ref<::MonsterApearenceBehaviour> MonsterApearenceBehaviour;
  /// The point whose local height is set each frame.
  Engine::Ref<Engine::GameObject> followTarget;
  /// Height above the feet. Default 0.5.
  float BaseHeight = 0.5f;

  /// Local height of followTarget = mean world foot height of the fully grown legs (0 with none) + BaseHeight.
  void Replace();
  void Update() override { Replace(); }
};
