#pragma once
// A fighting monster's fighter (the player's and the enemy's): starts arm attacks, forwards landed
// blows to the fight loop and shows the blows it takes (push, flash, floating number).

#include <glm/glm.hpp>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/physics/Rigidbody.h"

class MonsterApearenceBehaviour;
class BodyManager;
class ArmAppearenceBehaviour;

class MonsterFightBehaviour : public Engine::Component {
 public:
  /// The monster's composition; its fully grown arms are the ones that can attack.
  Engine::Ref<::MonsterApearenceBehaviour> MonsterApearenceBehaviour;
  /// The monster's physical body: pushed when hit, flung on defeat.
  Engine::Ref<Engine::Rigidbody> Rigidbody;
  /// Flashes the shown body when hit.
  Engine::Ref<::BodyManager> BodyManager;
  /// Speed change (m/s) of one hit's push. Default 10.
  float impactForce = 10.0f;
  /// True for the player's monster: set at creation from the PlayerController on the same object.
  bool isPlayer = false;
  /// While the fight goes on, a pushed fighter steps back to where it stood at its first hit: the
  /// pull (1/s²) per metre away and the braking (1/s) of its sideways speed; 0 and 0 let it slide.
  float standStiffness = 0.0f;
  float standDamping = 0.0f;

  void Awake() override;
  /// Steps back toward the stance while the game manager is in its end-game state (a decided
  /// fight's fling is left alone).
  void FixedUpdate() override;
  /// Forgets the stance (a new fight takes it again at the first hit).
  void ForgetStance() { _hasStance = false; }
  bool hasStance() const { return _hasStance; }
  const glm::vec3& stance() const { return _stance; }

  /// Swings one fully grown arm, an idle one twice as likely as one still swinging; nothing
  /// without a fully grown arm.
  virtual void StartAttack();
  /// One of this monster's arms landed a blow: tells the scene's fight loop.
  void OnAttackLand();
  /// The other side's blow landed here: push back and tip, flash, "-" + damage floating up.
  void OnTakeDamage(int damageTaken);

  /// What StartAttack draws from: every fully grown arm once, in order, then each idle one once more.
  std::vector<ArmAppearenceBehaviour*> AttackCandidates() const;

 private:
  glm::vec3 _stance{0.0f};
  bool _hasStance = false;
};

/// Makes a fighter's body answer forces at once: a kinematic body (the player's, moved by its
/// follower) becomes dynamic, with solid colliders on its object so it stands on the floor; the
/// body is placed where its transform is and woken.
void MakeFighterBodyDynamic(Engine::Rigidbody& body);
