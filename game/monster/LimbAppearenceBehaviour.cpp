/*
 * Grows, shrinks and re-skins one limb slot. AddProgress turns incoming material into a new
 * Progress and family and hands back the surplus, which CollectPickup feeds to another slot.
 * Update then eases the local scale towards Progress, so the visible size lags behind the logical
 * one. The complete and disable hooks keep the owner's currentGrowingLimbs in step with the slot.
 */
#include "game/monster/LimbAppearenceBehaviour.h"

#include <algorithm>
#include <glm/glm.hpp>

#include "engine/core/Time.h"
#include "engine/random/RandomElement.h"
#include "game/core/IGameRegistry.h"
#include "game/monster/MonsterApearenceBehaviour.h"

void LimbAppearenceBehaviour::LimbSkin::SetActive(bool isActive) const {
  for (const auto& object : LimbObjects)
    if (object) object->SetActive(isActive);
}

const std::map<LimbType, std::vector<Engine::Ref<Engine::GameObject>>>& LimbAppearenceBehaviour::_limbSkinsSorted() {
  // Sorted only while the map is empty, so changes to LimbSkins after the first use are not picked
  // up.
  if (LimbSkinsSorted.empty()) SortSkins();
  return LimbSkinsSorted;
}

void LimbAppearenceBehaviour::SortSkins() {
  // try_emplace keeps the first entry when a family is listed twice.
  for (const LimbSkin& skin : LimbSkins) LimbSkinsSorted.try_emplace(skin.LimbType, skin.LimbObjects);
}

void LimbAppearenceBehaviour::SetActiveLimb(bool ActiveSelf, LimbType limbType) {
  const auto& map = _limbSkinsSorted();
  auto it = map.find(limbType);
  if (it == map.end()) return;
  for (const auto& object : it->second)
    if (object) object->SetActive(ActiveSelf);
}

void LimbAppearenceBehaviour::ChangeLimbType(LimbType limbType) {
  if (limbType == currentType) return;
  // The old skin is hidden while currentType still names it, and before the new one is shown, so
  // an object shared by both skins ends up visible.
  SetActiveLimb(false, currentType);
  currentType = limbType;
  SetActiveLimb(true, currentType);
}

void LimbAppearenceBehaviour::ApplySkin() {
  // Hides all the families, not just the previous one, because ChangeLimbType does nothing when
  // the random draw equals the current family and would leave stray skins showing.
  for (const auto& [family, objects] : _limbSkinsSorted()) SetActiveLimb(false, family);
  SetActiveLimb(true, currentType);
}

void LimbAppearenceBehaviour::RandomLimbType() {
  ChangeLimbType(Engine::RandomElement(IGameRegistry::FindGameManager()->badLimbs()));
  ApplySkin();
}

// Example: a slot at 0.3 given 0.5 of another family drops to -0.2, so it becomes 0.2 of the new
// family and returns -1. Given 1.5 it reaches 1.2, completes and returns 0.2. Landing exactly on 0
// keeps the old family until more material comes.
float LimbAppearenceBehaviour::AddProgress(LimbType limbType, float progress) {
  const float p = progress;
  if (p > 0 && limbType != currentType) {
    // The exact comparison works because completion stores exactly 1.0f. The hook must run before
    // the subtraction, while the slot can still be recognised as complete.
    if (Progress == 1.0f) OnDisableLimb();
    Progress -= p;
    if (Progress < 0) {
      Progress = -Progress;
      ChangeLimbType(limbType);
    }
  } else {
    ChangeLimbType(limbType);
    Progress += p;
  }
  float result;
  if (Progress >= 1.0f) {
    OnLimbComplete();
    // The surplus has to be taken before Progress is cut back to 1. It may be 0, which is why "not
    // complete" is reported as -1.
    result = Progress - 1.0f;
    Progress = 1.0f;
  } else {
    if (Engine::ParticleEffect* fx = _OnLimbGrow.Get()) fx->Play();
    result = -1.0f;
  }
  RefreshProgressVisual(false);
  return result;
}

void LimbAppearenceBehaviour::SetActive(bool isActive, bool isCompleted) {
  gameObject().SetActive(isActive);
  if (isCompleted) {
    Progress = 1.0f;
    RefreshProgressVisual(true);
    OnLimbComplete();
  } else {
    RefreshProgressVisual(true);
  }
  if (!isActive) {
    // Emptied so that a later SetActive(true, false) starts the slot from nothing.
    Progress = 0.0f;
    OnDisableLimb();
  }
}

void LimbAppearenceBehaviour::OnLimbComplete() {
  if (Engine::ParticleEffect* fx = _OnLimbComplete.Get()) fx->Play();
  if (MonsterApearenceBehaviour* monster = owner.Get()) monster->RemoveFrom(monster->currentGrowingLimbs, this);
}

void LimbAppearenceBehaviour::OnDisableLimb() {
  if (MonsterApearenceBehaviour* monster = owner.Get()) monster->AddTo(monster->currentGrowingLimbs, this);
}

void LimbAppearenceBehaviour::Update() { RefreshProgressVisual(false); }

void LimbAppearenceBehaviour::RefreshProgressVisual(bool instant) {
  Engine::Transform& t = transform();
  const glm::vec3 target(Progress);
  if (instant) t.SetLocalScale(target);
  // Clamped so a long frame lands on the target instead of overshooting: at speed 5, a 0.5 s frame
  // gives 2.5, cut to 1.
  const float factor = std::clamp(GrowSpeed * static_cast<float>(Engine::Time::deltaTime()), 0.0f, 1.0f);
  const glm::vec3 scale = t.localScale();
  // The smoothing is a function of (scale, Progress, factor): a scale that stayed put under the same
  // three stays put again, so a grown limb skips the blend on every later frame.
  if (_rest.valid && scale == _rest.scale && Progress == _rest.progress && factor == _rest.factor) return;
  // Once grown (or shrunk) the scale stays put; writing it again would drop the world poses kept
  // below the limb every frame.
  const glm::vec3 next = glm::mix(scale, target, factor);
  if (next != scale) {
    t.SetLocalScale(next);
    _rest.valid = false;
  } else {
    // The factor is stored too: a frame with zero delta time also leaves the scale unchanged, and
    // must not stop the growth once time runs again.
    _rest = {true, scale, Progress, factor};
  }
}
