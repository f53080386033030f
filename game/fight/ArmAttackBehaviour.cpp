/*
 * Runs a swing as a round trip through the animation: Attack marks the arm busy and sets the
 * trigger, then the clip's events return by name through OnAnimationEvent to report the blow and
 * clear the mark.
 */
#include "game/fight/ArmAttackBehaviour.h"

#include "engine/core/GameObject.h"
#include "game/fight/MonsterFightBehaviour.h"

const int ArmAttackBehaviour::AttackTriggerHash = Engine::Animator::StringToHash("Attack");

void ArmAttackBehaviour::Attack() {
  IsAttacking = true;
  if (Engine::Animator* animator = Animator.Get()) animator->SetTrigger(AttackTriggerHash);
}

void ArmAttackBehaviour::OnAttackLand() {
  if (::MonsterFightBehaviour* fighter = MonsterFightBehaviour.Get()) fighter->OnAttackLand();
  if (Engine::ParticleEffect* fx = OnHitFx.Get()) fx->Play();
}

void ArmAttackBehaviour::OnAttackEnd() { IsAttacking = false; }

// Names must match the clip's events exactly; others are ignored.
void ArmAttackBehaviour::OnAnimationEvent(const std::string& functionName) {
  if (functionName == "OnAttackLand")
    OnAttackLand();
  else if (functionName == "OnAttackEnd")
    OnAttackEnd();
}

void ArmAttackBehaviour::OnValidate() {
  if (!Animator) Animator = gameObject().GetComponent<Engine::Animator>();
  // The leading :: reaches the class, which the field of the same name hides here.
  if (!MonsterFightBehaviour) MonsterFightBehaviour = gameObject().GetComponentInParent<::MonsterFightBehaviour>();
}
