#pragma once
// Decides which of a monster's limb slots grows, shrinks or changes family when the monster
// collects limb material; owns the slots and the three lists that say which are grown and growing.
// The player's and the enemy's monsters alike carry one on their root.

#include <algorithm>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/curve/AnimationCurve.h"
#include "engine/locomotion/LegStepper.h"
#include "game/core/LimbType.h"
#include "game/monster/ArmAppearenceBehaviour.h"
#include "game/monster/LegAppearenceBehaviour.h"

class MonsterApearenceBehaviour : public Engine::Component {
 public:
  /// Good legs given, fully grown, at every level reset. Default 2.
  int startingLegs = 2;
  /// Every leg slot in slot order (at least two).
  std::vector<Engine::Ref<LegAppearenceBehaviour>> LegAppearenceBehaviours;
  /// Every arm slot in slot order.
  std::vector<Engine::Ref<ArmAppearenceBehaviour>> ArmsAppearenceBehaviours;
  /// This monster's leg stepper; the leg slots flag and tick it.
  Engine::Ref<Engine::LegStepper> LocomotionStepper;
  /// Leg slots complete and walking, in the order they completed.
  std::vector<Engine::Ref<LegAppearenceBehaviour>> fullyGrowedLegs;
  /// Arm slots complete, in the order they completed.
  std::vector<Engine::Ref<ArmAppearenceBehaviour>> fullyGrowedArms;
  /// Active slots not complete, in the order they entered.
  std::vector<Engine::Ref<LimbAppearenceBehaviour>> currentGrowingLimbs;
  /// Strength one good pickup delivers, by the success gauge's progress.
  Engine::AnimationCurve GoodPickupStrenghtByProgress;

  /// Empties the monster and gives it `startingLegs` good legs.
  void Reset();
  /// A good pickup's strength becomes the curve's value at the gauge; then CollectPickup.
  void BaseCollectPickup(LimbType limbType, float pickupstrength, bool isGood);
  /// Distributes `pickupstrength` of family `limbType` over the slots.
  void CollectPickup(LimbType limbType, float pickupstrength);
  /// Opens the first inactive leg slot, fully grown, of that family.
  void AddLeg(LimbType limbType);
  /// Opens the first inactive arm slot, at progress 0, of that family (joins no list).
  void AddArm(LimbType limbType);
  void DebugCollectPickupGOOD() { BaseCollectPickup(LimbType::Spider, 0.5f, true); }
  void DebugCollectPickupBAD() { CollectPickup(LimbType::Laminoferox, 0.5f); }

  /// List upkeep for the slots: a slot is held at most once, in insertion order.
  template <typename T, typename U>
  static void AddTo(std::vector<Engine::Ref<T>>& list, U* slot) {
    if (std::none_of(list.begin(), list.end(), [slot](const Engine::Ref<T>& r) { return r.Get() == slot; }))
      list.emplace_back(slot);
  }
  template <typename T, typename U>
  static void RemoveFrom(std::vector<Engine::Ref<T>>& list, U* slot) {
    auto it = std::find_if(list.begin(), list.end(), [slot](const Engine::Ref<T>& r) { return r.Get() == slot; });
    if (it != list.end()) list.erase(it);
  }

 private:
  LimbAppearenceBehaviour* HasGrowingMember(LimbType limbType) const;
  LimbAppearenceBehaviour* SelectNewLimb(LimbType newLimbType);
  bool SelectNewLimbType() const;
  LimbAppearenceBehaviour* SelectOppositeLimbType(LimbType limbType) const;
};
