#pragma once
// An arm's attack driver: plays the arm's "Attack" clip, whose events report the landed blow and
// the end of the swing.

#include <string>

#include "engine/anim/Animator.h"
#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/fx/ParticleEffect.h"

class MonsterFightBehaviour;

class ArmAttackBehaviour : public Engine::Component, public Engine::AnimationEventReceiver {
 public:
  /// The animation trigger of the name "Attack".
  static const int AttackTriggerHash;

  /// Plays the arm's attack clip.
  Engine::Ref<Engine::Animator> Animator;
  /// The fighter of the monster this arm belongs to.
  Engine::Ref<::MonsterFightBehaviour> MonsterFightBehaviour;
  /// Played when the blow lands (optional).
  Engine::Ref<Engine::ParticleEffect> OnHitFx;
  /// True from the start of a swing until the clip reports its end.
  bool IsAttacking = false;

  /// Starts a swing (a swinging arm's clip starts again).
  void Attack();
  /// The clip's hit frame: the fighter hears of the blow, then the hit effect plays.
  void OnAttackLand();
  /// The clip's last frame.
  void OnAttackEnd();
  void OnAnimationEvent(const std::string& functionName) override;
  /// Designer preview: an empty Animator takes the one on this object, an empty fighter the
  /// nearest among the parents.
  void OnValidate() override;
};
