/*
 * Scores the player's limbs against the current level and draws the score as a bar. Update stores
 * the result of CalculateProgress in Progress and passes it to UpdateVisual; OnValidate redraws
 * the stored value without recomputing it. With no registry, player, monster or manager the score
 * is 0, whereas maxArms, maxLegs and goodLimbMulti need a manager to be there.
 */
#include "game/monster/SuccessGaugeBehaviour.h"

#include <array>
#include <cstddef>

#include "game/flow/Character.h"
#include "game/flow/MyGameManager.h"
#include "game/flow/ReferenceManager.h"
#include "game/monster/MonsterApearenceBehaviour.h"

MonsterApearenceBehaviour* SuccessGaugeBehaviour::player() const {
  Character* character = ReferenceManager::player();
  return character ? character->MonsterApearenceBehaviour.Get() : nullptr;
}

int SuccessGaugeBehaviour::maxArms() const { return ReferenceManager::myGameManager()->CurrentLevel.MaxArms; }
int SuccessGaugeBehaviour::maxLegs() const { return ReferenceManager::myGameManager()->CurrentLevel.MaxLegs; }

namespace {

float GoodLimbMulti(const MyGameManager& manager, LimbType type) { return manager.IsTypeGood(type) ? 1.0f : -1.0f; }

}  // namespace

float SuccessGaugeBehaviour::goodLimbMulti(LimbType type) const {
  return GoodLimbMulti(*ReferenceManager::myGameManager(), type);
}

// With MaxArms and MaxLegs at 4 each, three good limbs at progress 1 and a bad one at 0.5 give (3
// - 0.5) / 8 = 0.3125. More bad growth than good makes the result negative.
float SuccessGaugeBehaviour::CalculateProgress() const {
  // One registry lookup for both the player and the manager: the gauge sums every slot each frame.
  const ReferenceManager* registry = ReferenceManager::instance();
  if (!registry) return 0.0f;
  const Character* character = registry->Player.Get();
  const MonsterApearenceBehaviour* monster = character ? character->MonsterApearenceBehaviour.Get() : nullptr;
  const MyGameManager* manager = registry->MyGameManager.Get();
  if (!monster || !manager) return 0.0f;
  // The sign of each family, worked out once a frame instead of once per slot.
  std::array<float, kAllLimbTypes.size()> multi;
  // The family's enum value is the index, so the values in kAllLimbTypes must stay below their
  // count. When reading, multiOf asks the manager for any value outside the table.
  for (LimbType type : kAllLimbTypes) multi[static_cast<std::size_t>(type)] = GoodLimbMulti(*manager, type);
  auto multiOf = [&](LimbType type) {
    const auto index = static_cast<std::size_t>(type);
    return index < multi.size() ? multi[index] : GoodLimbMulti(*manager, type);
  };
  float sum = 0.0f;
  auto add = [&](const auto& list) {
    for (const auto& ref : list)
      if (const auto* slot = ref.Get()) sum += slot->Progress * multiOf(slot->currentType);
  };
  // A slot counts once for each list it is in, so it should be in just one of the three.
  add(monster->fullyGrowedArms);
  add(monster->fullyGrowedLegs);
  add(monster->currentGrowingLimbs);
  return sum / static_cast<float>(manager->CurrentLevel.MaxArms + manager->CurrentLevel.MaxLegs);
}

// For a bar 400 wide, progress 0.25 puts the marker at 100 and -0.25 puts it at -100. Without a
// background the width is 0 and the marker stays at 0.
void SuccessGaugeBehaviour::UpdateVisual(float progress) {
  if (Engine::Image* fill = Gauge.Get()) fill->SetFillAmount(progress);
  if (Engine::RectTransform* top = Top.Get()) {
    const Engine::RectTransform* background = GaugeBG.Get();
    const float width = background ? background->rect().width : 0.0f;
    top->anchoredPosition = {width * progress, 0.0f};
  }
}

void SuccessGaugeBehaviour::Update() {
  Progress = CalculateProgress();
  UpdateVisual(Progress);
}
