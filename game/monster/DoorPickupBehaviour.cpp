/*
 * Turns a monster's passage through a gate into limb material. The side of the gate on which the
 * collider lies selects the level's first good or first bad family, together with the matching
 * sound, animation and effect. The monster then spreads Strength of that family over its slots.
 */
#include "game/monster/DoorPickupBehaviour.h"

#include <stdexcept>
#include <string>

#include "engine/core/Runtime.h"
#include "engine/haptics/Haptics.h"
#include "game/core/GameSound.h"
#include "game/core/IGameRegistry.h"
#include "game/monster/MonsterApearenceBehaviour.h"
#include "game/monster/MonsterContact.h"
#include "game/monster/MonsterLooks.h"

const int DoorPickupBehaviour::GoodTrigger = Engine::Animator::StringToHash("Good");
const int DoorPickupBehaviour::BadTrigger = Engine::Animator::StringToHash("Bad");

namespace {

[[noreturn]] void BadSide(DoorPickupBehaviour::DoorGoodSide side) {
  throw std::out_of_range("DoorPickupBehaviour: GoodSide " + std::to_string(static_cast<int>(side)) +
                          " is not a side (0 Left, 1 Right)");
}

// With either object missing nothing moves, so a half-configured gate can still be validated.
void MoveTo(Engine::GameObject* object, Engine::GameObject* anchor) {
  if (object && anchor) object->transform().SetPosition(anchor->transform().position());
}

}  // namespace

bool DoorPickupBehaviour::IsGoodHalf(const glm::vec3& position) const {
  glm::vec3 towards = position - transform().position();
  const float length = glm::length(towards);
  // An object exactly at the gate's position keeps a zero vector instead of dividing by zero; its
  // dot product is 0, which counts as right.
  if (length > 0) towards /= length;
  // Only the sign matters: with right at (1, 0, 0), an object two units to the left gives -1 and
  // passes the good half only when GoodSide is Left.
  const bool right = glm::dot(transform().right(), towards) >= 0;
  switch (GoodSide) {
    case DoorGoodSide::Left:
      return !right;
    case DoorGoodSide::Right:
      return right;
  }
  // Reached only when GoodSide holds a number outside the enum; it throws, so the function never
  // ends without a value.
  BadSide(GoodSide);
}

void DoorPickupBehaviour::OnTriggerEnter(Engine::Collider& other) {
  MonsterApearenceBehaviour* monster = MonsterOf(other);
  if (!monster) return;  // only a monster takes material
  Engine::Haptics::Current().PlayPreset(Engine::HapticPreset::MediumImpact);
  PlayGameSound(IsGoodHalf(other.transform().position()) ? GameSound::GoodDoor : GameSound::BadDoor);
  const IGameManager& manager = *IGameRegistry::FindGameManager();
  LimbType family;
  if (IsGoodHalf(other.transform().position())) {
    family = manager.goodLimbs().at(0);
    if (DoorAnimator) PlayDoorReaction(*DoorAnimator, GoodTrigger);
    if (GoodFx) GoodFx->Play();
  } else {
    family = manager.badLimbs().at(0);
    if (DoorAnimator) PlayDoorReaction(*DoorAnimator, BadTrigger);
    if (BadFx) BadFx->Play();
  }
  // Goes to CollectPickup directly, not through BaseCollectPickup, so the good half also delivers
  // Strength itself and not the gauge curve's value.
  monster->CollectPickup(family, Strength);
}

void DoorPickupBehaviour::OnValidate() {
  switch (GoodSide) {
    case DoorGoodSide::Right:
      MoveTo(GoodSideObj.Get(), RightPos.Get());
      MoveTo(BadSideObj.Get(), LeftPos.Get());
      return;
    case DoorGoodSide::Left:
      MoveTo(GoodSideObj.Get(), LeftPos.Get());
      MoveTo(BadSideObj.Get(), RightPos.Get());
      return;
  }
  BadSide(GoodSide);
}
