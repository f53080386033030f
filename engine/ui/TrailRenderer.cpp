/*
 * Keeps an object's recent positions as timed points: Advance first expires old points, then may
 * append the current position.
 */
#include "engine/ui/TrailRenderer.h"

#include <algorithm>

#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "engine/ui/RectTransform.h"

namespace Engine {

bool TrailRenderer::screenSpace() const { return gameObject().GetComponent<RectTransform>() != nullptr; }

glm::vec3 TrailRenderer::CurrentPosition() const {
  if (auto* rect = gameObject().GetComponent<RectTransform>()) return glm::vec3(rect->frame().offset, 0.0f);
  return transform().position();
}

void TrailRenderer::Advance(double now) {
  // Runs before the emitting test, so a trail that stopped emitting still shrinks away. With time
  // 5, a point recorded at 2.0 goes once now reaches 7.0.
  std::erase_if(_points, [&](const TrailPoint& p) { return now - p.time >= static_cast<double>(time); });
  if (!emitting || time <= 0) return;
  glm::vec3 here = CurrentPosition();
  if (_points.empty() || glm::distance(_points.back().position, here) >= minVertexDistance)
    _points.push_back({here, now});
}

void TrailRenderer::LateUpdate() { Advance(Time::time()); }

}  // namespace Engine
