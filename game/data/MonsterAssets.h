#pragma once
// Designer data of the monsters (assets/monster.json): the growth settings, the good-pickup curve,
// the player's and the enemy's slot layouts, and for every family its colours, limb silhouette and
// body with the anchors its slots are mounted on.

#include <glm/glm.hpp>
#include <map>
#include <string>
#include <vector>

#include "engine/anim/Animator.h"
#include "engine/curve/AnimationCurve.h"
#include "engine/render/Mesh.h"
#include "engine/text/Color.h"
#include "game/core/LimbType.h"
#include "game/monster/MonsterLooks.h"

/// The end of a limb: what makes a family's silhouette readable at a glance.
enum class LimbTip { None, Ball, Claw, Stinger, Leaf, Blob, Blade };

/// What one family's legs and arms are made of.
struct LimbLook {
  /// Shape of each segment (Cylinder, Capsule, Box or Sphere).
  Engine::PrimitiveType segment = Engine::PrimitiveType::Capsule;
  /// Segment thickness (m) and, for boxes, their flatness (depth / width; 1 round).
  float thickness = 0.08f;
  float flatness = 1.0f;
  /// Balls at the joints (a spider's knees, a scorpion's segments).
  bool joints = false;
  LimbTip tip = LimbTip::None;
  float tipSize = 0.1f;
};

/// One family's torso and the anchors of the slots, in the body's own space (x out to the right,
/// z forward). Slot i of a monster sits on anchor i.
struct BodyLook {
  Engine::PrimitiveType shape = Engine::PrimitiveType::Sphere;
  glm::vec3 scale{1.0f};
  std::vector<glm::vec3> legAnchors;
  std::vector<glm::vec3> armAnchors;
};

struct FamilyLook {
  LimbType family = LimbType::Scorpio;
  /// Main colour of limbs, body and pickups; accent of tips and decorations.
  Engine::Color colour = Engine::Colors::White;
  Engine::Color accent = Engine::Colors::White;
  LimbLook limb;
  BodyLook body;
};

/// How many slots a monster has, and its size.
struct SlotLayout {
  int legs = 4;
  int arms = 4;
  float scale = 1.0f;
};

struct MonsterSettings {
  int startingLegs = 2;
  float GrowSpeed = 5.0f;
  float BaseHeight = 0.5f;
  float DamageVisualTime = 0.2f;
  Engine::AnimationCurve GoodPickupStrenghtByProgress;
  SlotLayout player, enemy;
  std::map<LimbType, FamilyLook> families;
  /// Looks drawn at random for the marking on each body's back (not empty).
  std::vector<LookMaterial> bodyMarkings;
  /// The doors' reactions: clips "Good" and "Bad" started by the triggers of the same names.
  Engine::AnimatorController doorReaction;

  /// The look of `family`; raises std::out_of_range when the data has none.
  const FamilyLook& Look(LimbType family) const;
};

/// Parses monster.json; every family of `limbsInGame` needs a look and anchors for both layouts.
/// Raises TrackAssetError naming the file and the field on bad data.
MonsterSettings ParseMonsterSettings(const std::string& text, const std::string& file,
                                     const std::vector<LimbType>& limbsInGame);
