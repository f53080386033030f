/*
 * Distributes collected limb material over a monster's leg and arm slots. CollectPickup feeds one
 * slot at a time, first one already growing in that family, otherwise one chosen by SelectNewLimb,
 * and carries the surplus on. The slots change currentGrowingLimbs themselves through their hooks,
 * so each choice depends on what the previous slot did.
 */
#include "game/monster/MonsterApearenceBehaviour.h"

#include "engine/random/Random.h"
#include "game/core/IGameRegistry.h"
#include "game/monster/MonsterLinks.h"
#include "game/monster/SuccessGaugeBehaviour.h"

namespace {

template <typename T>
T* FirstInactive(const std::vector<Engine::Ref<T>>& slots) {
  for (const auto& slot : slots)
    if (slot && !slot->activeSelf()) return slot.Get();
  return nullptr;
}

template <typename T>
LimbAppearenceBehaviour* FirstOpposite(const std::vector<Engine::Ref<T>>& slots, LimbType limbType,
                                       const IGameManager& manager) {
  for (const auto& slot : slots)
    if (slot && manager.AreOppositesTypes(slot->currentType, limbType)) return slot.Get();
  return nullptr;
}

}  // namespace

void MonsterApearenceBehaviour::Reset() {
  for (const auto& leg : LegAppearenceBehaviours)
    if (leg) leg->SetActive(false, false);
  for (const auto& arm : ArmsAppearenceBehaviours)
    if (arm) arm->SetActive(false, false);
  // Cleared only after the slots are switched off, because the base OnDisableLimb adds a slot to
  // currentGrowingLimbs; clearing first would leave hidden slots listed as growing.
  fullyGrowedArms.clear();
  fullyGrowedLegs.clear();
  currentGrowingLimbs.clear();
  const LimbType good = IGameRegistry::FindGameManager()->goodLimbs().at(0);
  // Each call takes the next inactive slot, since the previous one is active by then; calls beyond
  // the last slot do nothing.
  for (int i = 0; i < startingLegs; ++i) AddLeg(good);
}

void MonsterApearenceBehaviour::AddLeg(LimbType limbType) {
  if (LegAppearenceBehaviour* leg = FirstInactive(LegAppearenceBehaviours)) {
    leg->ChangeLimbType(limbType);
    leg->SetActive(true, true);
  }
}

void MonsterApearenceBehaviour::AddArm(LimbType limbType) {
  if (ArmAppearenceBehaviour* arm = FirstInactive(ArmsAppearenceBehaviours)) {
    arm->ChangeLimbType(limbType);
    arm->SetActive(true, false);
  }
}

void MonsterApearenceBehaviour::BaseCollectPickup(LimbType limbType, float pickupstrength, bool isGood) {
  float strength = pickupstrength;
  if (isGood) {
    const SuccessGaugeBehaviour* gauge = FindSuccessGauge();
    // A good pickup ignores the strength passed in; without a gauge the curve is read at 0.
    strength = GoodPickupStrenghtByProgress.Evaluate(gauge ? gauge->Progress : 0.0f);
  }
  CollectPickup(limbType, strength);
}

void MonsterApearenceBehaviour::CollectPickup(LimbType limbType, float pickupstrength) {
  float s = pickupstrength;
  // Example: 1.5 collected with a slot of that family at 0.2 completes it and leaves 0.7; the next
  // slot, opened at 0, takes the 0.7, returns -1 and ends the loop.
  while (s != 0.0f) {
    LimbAppearenceBehaviour* slot = HasGrowingMember(limbType);
    if (!slot) {
      slot = SelectNewLimb(limbType);
      // With no slot to open or convert, the remaining strength is dropped.
      if (!slot) return;
      // An opposite slot may already be in the list; AddTo does not enter it twice.
      AddTo(currentGrowingLimbs, slot);
    }
    s = slot->AddProgress(limbType, s);
    if (s < 0) return;
    RemoveFrom(currentGrowingLimbs, slot);
  }
}

LimbAppearenceBehaviour* MonsterApearenceBehaviour::HasGrowingMember(LimbType limbType) const {
  for (const auto& slot : currentGrowingLimbs)
    if (slot && slot->currentType == limbType) return slot.Get();
  return nullptr;
}

// Legs only when they are behind: 2 legs and 3 arms give a leg, while a tie of 2 and 2 gives an
// arm.
bool MonsterApearenceBehaviour::SelectNewLimbType() const { return fullyGrowedLegs.size() < fullyGrowedArms.size(); }

LimbAppearenceBehaviour* MonsterApearenceBehaviour::SelectNewLimb(LimbType newLimbType) {
  LimbAppearenceBehaviour* result = nullptr;
  // Two grown legs come before any new arm. If the chosen kind has no inactive slot, the other
  // kind is not tried; the search goes straight to slots of an opposite family.
  if (fullyGrowedLegs.size() < 2) {
    // Only the first two leg slots, whatever startingLegs says.
    for (size_t i = 0; i < 2 && i < LegAppearenceBehaviours.size() && !result; ++i)
      if (LegAppearenceBehaviours[i] && !LegAppearenceBehaviours[i]->activeSelf())
        result = LegAppearenceBehaviours[i].Get();
  } else if (SelectNewLimbType()) {
    result = FirstInactive(LegAppearenceBehaviours);
  } else {
    result = FirstInactive(ArmsAppearenceBehaviours);
  }
  if (!result) result = SelectOppositeLimbType(newLimbType);
  // An opposite slot is already active; the base SetActive then keeps its Progress, so the new
  // material has to eat it first.
  if (result) result->SetActive(true, false);
  return result;
}

LimbAppearenceBehaviour* MonsterApearenceBehaviour::SelectOppositeLimbType(LimbType limbType) const {
  const IGameManager& manager = *IGameRegistry::FindGameManager();
  // Growing slots come first, so a complete limb is attacked only when no unfinished one is of an
  // opposite family.
  if (LimbAppearenceBehaviour* growing = FirstOpposite(currentGrowingLimbs, limbType, manager)) return growing;
  // The draw only decides which list is searched first; the other still follows, so null means
  // that neither holds an opposite.
  if (Engine::Random::value() > 0.5f) {
    if (auto* leg = FirstOpposite(fullyGrowedLegs, limbType, manager)) return leg;
    return FirstOpposite(fullyGrowedArms, limbType, manager);
  }
  if (auto* arm = FirstOpposite(fullyGrowedArms, limbType, manager)) return arm;
  return FirstOpposite(fullyGrowedLegs, limbType, manager);
}
