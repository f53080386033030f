#pragma once
// The fight's designer values: the enemy's rhythm and blow, the player's damage and the defeat
// impulses by the success gauge, the direction of the fling, the hit push and the arms' swing.

#include <glm/glm.hpp>
#include <string>

#include "engine/anim/AnimationClip.h"
#include "engine/curve/AnimationCurve.h"

struct FightSettings {
  /// Seconds between two enemy attack starts. Typically 1.2.
  float IaAttackCooldown = 1.2f;
  /// Health one landed enemy blow removes from the player (the shown number is truncated).
  float IaAttackDamage = 12.5f;
  /// Gauge progress (0..1) → damage of one landed player blow.
  Engine::AnimationCurve MaxPlayerAttackDamage = Engine::AnimationCurve::Linear(0, 10, 1, 40);
  /// Gauge progress → strength of the impulse that flings the defeated enemy.
  Engine::AnimationCurve KillForceByProgress = Engine::AnimationCurve::Linear(0, 40, 1, 120);
  /// Gauge progress → strength of the impulse that flings the defeated player.
  Engine::AnimationCurve PlayerillForceByProgress = Engine::AnimationCurve::Linear(0, 8, 1, 8);
  /// The fling's direction in the loser's frame: x backward, y up (only its direction matters).
  glm::vec2 KillDirection{1.0f, 1.0f};
  /// Speed change (m/s) of one hit's push.
  float impactForce = 10.0f;
  /// How a pushed fighter steps back to where it stood while the fight goes on: the pull (1/s²) per
  /// metre away and the braking (1/s) of its sideways speed. 25 and 10 bring a 4 m/s push to a stop
  /// about 0.3 m back and home again within half a second.
  float standStiffness = 25.0f;
  float standDamping = 10.0f;
  /// The arms' controller: a clip reached by the trigger "Attack" with the events "OnAttackLand"
  /// (the hit frame) and "OnAttackEnd" (the last frame).
  Engine::AnimatorController armAttack = DefaultArmAttack();

  /// A 0.4 s swing of the arm's "Shoulder": raised, slammed down (the hit at 0.14 s, so taps at a
  /// human rate still land when they restart the swing), back at rest.
  static Engine::AnimatorController DefaultArmAttack();
};

/// Reads fight.json; raises TrackAssetError naming the file and the field on bad data. Every field
/// is optional and falls back to the value above.
FightSettings ParseFightSettings(const std::string& text, const std::string& file);
