/*
 * Each frame Update turns the player's limbs into one signed number, stores it in Progress and
 * hands it to UpdateVisual, which moves the fill and the marker. The player and the level's limits
 * are looked up again on each calculation, so nothing has to be rewired when they change. With no
 * registry, monster or manager the value is 0.
 */
#include "game/monster/SuccessGaugeBehaviour.h"

#include <array>
#include <cstddef>

#include "game/core/IGameRegistry.h"
#include "game/monster/MonsterApearenceBehaviour.h"
#include "game/monster/MonsterLinks.h"

MonsterApearenceBehaviour* SuccessGaugeBehaviour::player() const {
  const IMonsterPlayer* player = IGameRegistry::PlayerAs<IMonsterPlayer>();
  return player ? player->monster() : nullptr;
}

int SuccessGaugeBehaviour::maxArms() const { return IGameRegistry::FindGameManager()->levelMaxArms(); }
int SuccessGaugeBehaviour::maxLegs() const { return IGameRegistry::FindGameManager()->levelMaxLegs(); }

namespace {

float GoodLimbMulti(const IGameManager& manager, LimbType type) { return manager.IsTypeGood(type) ? 1.0f : -1.0f; }

}  // namespace

float SuccessGaugeBehaviour::goodLimbMulti(LimbType type) const {
  return GoodLimbMulti(*IGameRegistry::FindGameManager(), type);
}

float SuccessGaugeBehaviour::CalculateProgress() const {
  // One registry lookup for both the player and the manager: the gauge sums every slot each frame.
  const IGameRegistry* registry = IGameRegistry::instance();
  if (!registry) return 0.0f;
  const auto* player = dynamic_cast<const IMonsterPlayer*>(registry->playerRoot());
  const MonsterApearenceBehaviour* monster = player ? player->monster() : nullptr;
  const IGameManager* manager = registry->gameManager();
  if (!monster || !manager) return 0.0f;
  // The sign of each family, worked out once a frame instead of once per slot.
  std::array<float, kAllLimbTypes.size()> multi;
  // The enum value is the index here, so the values in kAllLimbTypes have to run from 0 to its
  // size minus one.
  for (LimbType type : kAllLimbTypes) multi[static_cast<std::size_t>(type)] = GoodLimbMulti(*manager, type);
  auto multiOf = [&](LimbType type) {
    const auto index = static_cast<std::size_t>(type);
    // A type beyond the table is put to the manager directly instead of reading past the array.
    return index < multi.size() ? multi[index] : GoodLimbMulti(*manager, type);
  };
  float sum = 0.0f;
  auto add = [&](const auto& list) {
    // A slot counts once for each list that holds it, so a limb should be in only one of the
    // three.
    for (const auto& ref : list)
      if (const auto* slot = ref.Get()) sum += slot->Progress * multiOf(slot->currentType);
  };
  add(monster->fullyGrowedArms);
  add(monster->fullyGrowedLegs);
  add(monster->currentGrowingLimbs);
  return sum / static_cast<float>(manager->levelMaxArms() + manager->levelMaxLegs());
}

void SuccessGaugeBehaviour::UpdateVisual(float progress) {
  if (Engine::Image* fill = Gauge.Get()) fill->SetFillAmount(progress);
  if (Engine::RectTransform* top = Top.Get()) {
    const Engine::RectTransform* background = GaugeBG.Get();
    const float width = background ? background->rect().width : 0.0f;
    // The marker follows negative values too: with a width of 400 and a progress of -0.25 its x is
    // -100.
    top->anchoredPosition = {width * progress, 0.0f};
  }
}

void SuccessGaugeBehaviour::Update() {
  Progress = CalculateProgress();
  UpdateVisual(Progress);
}
