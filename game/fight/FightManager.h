#pragma once
// The end-of-level fight: both healths, a player attack per tap, an enemy attack per cooldown,
// landed blows turned into damage, the two bars, and the outcome the first time a health reaches 0
// (the loser flung away, the game manager told).

#include <glm/glm.hpp>

#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/curve/AnimationCurve.h"
#include "engine/ui/Image.h"

class RandomMonsterGenerator;

class FightManager : public Engine::Component {
 public:
  /// The enemy monster.
  Engine::Ref<RandomMonsterGenerator> IaMonster;
  /// Seconds between two enemy attack starts.
  float IaAttackCooldown = 1.2f;
  /// Health removed from the player by one landed enemy blow.
  float IaAttackDamage = 10.0f;
  Engine::Ref<Engine::Image> IaHealthBar;
  Engine::Ref<Engine::Image> PlayerHealthBar;
  /// Gauge progress → damage of one landed player blow (truncated toward zero).
  Engine::AnimationCurve MaxPlayerAttackDamage;
  /// Gauge progress → strength of the impulse that flings the defeated enemy / player.
  Engine::AnimationCurve KillForceByProgress;
  Engine::AnimationCurve PlayerillForceByProgress;
  /// The fling's direction in the loser's frame: x backward, y up; only its direction matters.
  glm::vec2 KillDirection{1.0f, 1.0f};
  /// Seconds until the next enemy attack start.
  float iaAttackTimer = 0.0f;
  float PlayerHealth = 100.0f;
  float IaHealth = 100.0f;

  /// At level reset: the enemy regenerated, both healths 100, bars full (the player's body back
  /// under its follower).
  virtual void OnRefreshLevel();
  /// On entering the end-game state: the enemy's timer at its cooldown, both healths 100 (the bars
  /// keep what they showed).
  virtual void StartFight();
  /// A fighter's arm landed a blow: the player's when `isPlayer`, else the enemy's.
  void OnAttackLand(bool isPlayer);
  /// Debug hooks, only while the game is playing: force the end-game state, then win or lose.
  void DebugWin();
  void DebugLose();

  void Update() override;

  /// The defeat impulse for a loser facing `forward` with `up`: normalise(up × k.y − forward × k.x)
  /// × `strength`, k the normalised `killDirection`.
  static glm::vec3 DefeatImpulse(glm::vec2 killDirection, const glm::vec3& forward, const glm::vec3& up, float strength);

 private:
  void PlayerAttack();
  void IaAttack();
  void PlayerAttackLand();
  void IaAttackLand();
  void RefreshVisuals();
  void OnWin();
  void OnFail();
  float GaugeProgress() const;
};
