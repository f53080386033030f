#pragma once
// A gate split into a good half and a bad half: the monster passing through a half receives the
// door's strength of the level's good family or of its first bad family. Never used up.

#include "engine/anim/Animator.h"
#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/core/Ref.h"
#include "engine/fx/ParticleEffect.h"
#include "game/core/LimbType.h"

class DoorPickupBehaviour : public Engine::Component {
 public:
  enum class DoorGoodSide : int { Left = 0, Right = 1 };

  /// Animation trigger identifiers of "Good" and "Bad".
  static const int GoodTrigger;
  static const int BadTrigger;

  Engine::Ref<Engine::GameObject> GoodSideObj;
  Engine::Ref<Engine::GameObject> BadSideObj;
  Engine::Ref<Engine::GameObject> LeftPos;
  Engine::Ref<Engine::GameObject> RightPos;
  /// Material delivered on either side. Default 1 (one whole limb).
  float Strength = 1.0f;
  Engine::Ref<Engine::Animator> DoorAnimator;
  Engine::Ref<Engine::ParticleEffect> GoodFx;
  Engine::Ref<Engine::ParticleEffect> BadFx;
  DoorGoodSide GoodSide = DoorGoodSide::Left;

  /// Whether an object at `position` passes the good half: left when the door's right direction
  /// points away from it, right (centre line included) otherwise.
  bool IsGoodHalf(const glm::vec3& position) const;

  void OnTriggerEnter(Engine::Collider& other) override;
  /// Designer preview: the good and bad halves move to the anchors of their sides.
  void OnValidate() override;
};
