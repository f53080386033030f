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
class TapPrompt;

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
  /// "Tap!" with a tapping hand: shown when the fight starts, gone at the first tap (optional).
  Engine::Ref<::TapPrompt> TapPrompt;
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
  /// keep what they showed), the tap prompt shown.
  virtual void StartFight();
  /// A fighter's arm landed a blow: the player's when `isPlayer`, else the enemy's.
  void OnAttackLand(bool isPlayer);
  /// Debug hooks, only while the game is playing: force the end-game state, then win or lose.
  void DebugWin();
  void DebugLose();

  /// In the end-game state, a tap starts a player attack: the primary pointer went down, or any
  /// finger touched the screen this frame. A finger held down since the run is no tap, and does not
  /// stand in the way of one: a second finger's tap counts as it would with the first one lifted.
  void Update() override;
  /// A tap this frame, as Update reads it.
  static bool TappedThisFrame();

  /// The defeat impulse for a loser facing `forward` with `up`: normalise(up × k.y − forward × k.x)
  /// × `strength`, k the normalised `killDirection`.
  static glm::vec3 DefeatImpulse(glm::vec2 killDirection, const glm::vec3& forward, const glm::vec3& up,
                                 float strength);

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
