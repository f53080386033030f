#pragma once
// A small floating token of one family, good or bad by its role; the monster that touches it
// collects its material and the token disappears. The concrete family is resolved from the
// level's families when the pickup starts.

#include <vector>

#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/core/Ref.h"
#include "game/core/LimbType.h"
#include "game/monster/LimbAppearenceBehaviour.h"

class LimbPickup : public Engine::Component {
 public:
  enum class TargetLimb : int { PrimaryGood = 0, SecondaryGood = 1, PrimaryBad = 2, SecondaryBad = 3 };

  TargetLimb targetLimb = TargetLimb::PrimaryGood;
  /// The concrete family, resolved at start.
  ::LimbType LimbType = ::LimbType::Scorpio;
  /// Material a bad pickup delivers. Default 0.1; good pickups use the monster's curve instead.
  float Strength = 0.1f;
  /// One look per family.
  std::vector<LimbAppearenceBehaviour::LimbSkin> skins;
  Engine::Ref<Engine::GameObject> GoodVisuals;
  Engine::Ref<Engine::GameObject> BadVisuals;

  /// The two good roles.
  bool isGood() const { return targetLimb == TargetLimb::PrimaryGood || targetLimb == TargetLimb::SecondaryGood; }

  void DebugScorpio() { SetFamily(::LimbType::Scorpio); }
  void DebugPlant() { SetFamily(::LimbType::Plant); }
  void DebugSlug() { SetFamily(::LimbType::Slug); }
  void DebugCrab() { SetFamily(::LimbType::Crab); }
  void DebugSpider() { SetFamily(::LimbType::Spider); }
  void DebugLaminoferox() { SetFamily(::LimbType::Laminoferox); }

  /// Resolves the family from the level's good or bad families (std::out_of_range on a bad role).
  void Start() override;
  /// Faces away from the main camera while within kAwakeDistance of it; farther away (hidden in the
  /// fog) it leaves its transform alone, so nothing of it is recomputed frame after frame.
  void Update() override;
  /// How near the main camera a pickup turns and bobs: the scene's fog hides what is farther.
  static constexpr float kAwakeDistance = 110.0f;
  /// Whether `t` is within kAwakeDistance of the main camera (false without one).
  static bool NearTheCamera(const Engine::Transform& t);
  void OnTriggerEnter(Engine::Collider& other) override;
  /// Designer preview: the family numbered like the role; the skin follows.
  void OnValidate() override;

 private:
  void SetFamily(::LimbType family);
  void RefreshSkin();
};
