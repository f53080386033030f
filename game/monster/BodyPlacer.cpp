/*
 * Averages the world foot heights of the grown legs on each update and writes the result, raised
 * by BaseHeight, into the target's local y, keeping x and z.
 */
#include "game/monster/BodyPlacer.h"

#include "game/monster/MonsterApearenceBehaviour.h"

void BodyPlacer::Replace() {
  Engine::GameObject* target = followTarget.Get();
  if (!target) return;
  float sum = 0.0f;
  int count = 0;
  if (::MonsterApearenceBehaviour* monster = MonsterApearenceBehaviour.Get())
    for (const auto& ref : monster->fullyGrowedLegs)
      if (const LegAppearenceBehaviour* leg = ref.Get())
        if (const Engine::LegStep* step = leg->_legStep.Get()) {
          sum += step->footPosition().y;
          ++count;
        }
  // Feet at 0.2 and 0.4 give 0.3, so the default offset yields 0.8; the count test avoids dividing
  // by zero.
  const float h = count > 0 ? sum / static_cast<float>(count) : 0.0f;
  glm::vec3 local = target->transform().localPosition();
  local.y = h + BaseHeight;
  target->transform().SetLocalPosition(local);
}
