/*
 * Gives a floating token its family at start, keeps it turned while the camera is near, and on
 * contact with a monster delivers its material and destroys itself. The family set by OnValidate
 * or a debug call is provisional, since Start replaces it with one from the level. A change of
 * family has to be followed by RefreshSkin for the look to match.
 */
#include "game/monster/LimbPickup.h"

#include <stdexcept>
#include <string>

#include "engine/core/Runtime.h"
#include "engine/haptics/Haptics.h"
#include "game/core/GameSound.h"
#include "game/core/IGameRegistry.h"
#include "game/monster/MonsterApearenceBehaviour.h"
#include "game/monster/MonsterContact.h"

namespace {

[[noreturn]] void BadRole(LimbPickup::TargetLimb role) {
  throw std::out_of_range("LimbPickup: targetLimb " + std::to_string(static_cast<int>(role)) +
                          " is not a role (0 to 3)");
}

}  // namespace

void LimbPickup::Start() {
  const IGameManager& manager = *IGameRegistry::FindGameManager();
  switch (targetLimb) {
    // Primary and secondary roles resolve alike, to the first family of their list.
    case TargetLimb::PrimaryGood:
    case TargetLimb::SecondaryGood:
      LimbType = manager.goodLimbs().at(0);
      if (GoodVisuals) GoodVisuals->SetActive(true);
      if (BadVisuals) BadVisuals->SetActive(false);
      break;
    case TargetLimb::PrimaryBad:
    case TargetLimb::SecondaryBad:
      LimbType = manager.badLimbs().at(0);
      if (GoodVisuals) GoodVisuals->SetActive(false);
      if (BadVisuals) BadVisuals->SetActive(true);
      break;
    default:
      BadRole(targetLimb);
  }
  RefreshSkin();
}

bool LimbPickup::NearTheCamera(const Engine::Transform& t) {
  Engine::GameObject* camera = IGameRegistry::FindMainCamera();
  if (!camera) return false;
  const glm::vec3 to = t.position() - camera->transform().position();
  // Compares squared lengths, which spares the square root: the limit is 110 * 110 = 12100.
  return glm::dot(to, to) <= kAwakeDistance * kAwakeDistance;
}

void LimbPickup::Update() {
  Engine::GameObject* camera = IGameRegistry::FindMainCamera();
  if (!camera) return;
  const glm::vec3 position = transform().position();
  const glm::vec3 away = position - camera->transform().position();
  // Far off: no turn (turning would also drop the cached world position everyone reads).
  if (glm::dot(away, away) > kAwakeDistance * kAwakeDistance) return;
  // At the camera's own position there is no direction to turn to, and LookAt would be given the
  // token's own position as target.
  if (glm::dot(away, away) < 1e-12f) return;
  // The target lies beyond the token on the line from the camera: camera at z = 0 and token at z =
  // 10 give a target at z = 20.
  transform().LookAt(position + away, glm::vec3(0, 1, 0));
}

void LimbPickup::OnTriggerEnter(Engine::Collider& other) {
  // Only a monster collects; anything else passing through leaves the pickup where it is.
  MonsterApearenceBehaviour* monster = MonsterOf(other);
  if (!monster) return;
  Engine::Haptics::Current().PlayPreset(Engine::HapticPreset::LightImpact);
  PlayGameSound(isGood() ? GameSound::GoodPickup : GameSound::BadPickup);
  monster->BaseCollectPickup(LimbType, Strength, isGood());
  // Comes last, after the family, strength and role of this object have been read.
  Engine::Destroy(&gameObject());
}

void LimbPickup::OnValidate() {
  const int role = static_cast<int>(targetLimb);
  // Checked before the cast, so a bad role throws instead of becoming a family number.
  if (role < 0 || role > 3) BadRole(targetLimb);
  SetFamily(static_cast<::LimbType>(role));
}

void LimbPickup::SetFamily(::LimbType family) {
  LimbType = family;
  RefreshSkin();
}

void LimbPickup::RefreshSkin() {
  // When no skin is listed for the family, all the skins end up hidden.
  for (const auto& skin : skins) skin.SetActive(skin.LimbType == LimbType);
}
