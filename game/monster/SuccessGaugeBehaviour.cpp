#include "game/monster/SuccessGaugeBehaviour.h"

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

float SuccessGaugeBehaviour::CalculateProgress() const {
  const MonsterApearenceBehaviour* monster = player();
  // Looked up once: the gauge sums every slot each frame.
  const MyGameManager* manager = ReferenceManager::myGameManager();
  if (!monster || !manager) return 0.0f;
  float sum = 0.0f;
  auto add = [&](const auto& list) {
    for (const auto& slot : list)
      if (slot) sum += slot->Progress * GoodLimbMulti(*manager, slot->currentType);
  };
  add(monster->fullyGrowedArms);
  add(monster->fullyGrowedLegs);
  add(monster->currentGrowingLimbs);
  return sum / static_cast<float>(manager->CurrentLevel.MaxArms + manager->CurrentLevel.MaxLegs);
}

void SuccessGaugeBehaviour::UpdateVisual(float progress) {
  if (Engine::Image* fill = Gauge.Get()) fill->SetFillAmount(progress);
  if (Engine::RectTransform* top = Top.Get()) {
    const float width = GaugeBG ? GaugeBG->rect().width : 0.0f;
    top->anchoredPosition = {width * progress, 0.0f};
  }
}

void SuccessGaugeBehaviour::Update() {
  Progress = CalculateProgress();
  UpdateVisual(Progress);
}
