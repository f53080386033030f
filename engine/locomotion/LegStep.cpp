/*
 * Carries one foot to a target along a timed arch: BeginStep fixes both ends, AdvanceStep moves it
 * tick by tick, and landing goes through PlantFoot, which ends the step.
 */
#include "engine/locomotion/LegStep.h"

#include <algorithm>
#include <cmath>

namespace Engine {

void LegStep::PlantFoot(const glm::vec3& world) {
  _foot = world;
  _start = world;
  _target = world;
  _stepping = false;
  _progress = 0.0f;
}

void LegStep::BeginStep(const glm::vec3& target) {
  _start = _foot;
  _target = target;
  _stepping = true;
  _progress = 0.0f;
}

bool LegStep::AdvanceStep(float deltaTime) {
  if (!_stepping) return false;
  float duration = stepDuration > 1e-4f ? stepDuration : 1e-4f;
  _progress = std::min(1.0f, _progress + deltaTime / duration);
  // Smooth start and stop along the ground, an arch upwards.
  float along = _progress * _progress * (3.0f - 2.0f * _progress);
  // Zero at both ends and highest halfway: at progress 0.5 it is 4 * 0.5 * 0.5 = 1 times
  // stepHeight.
  float lift = 4.0f * _progress * (1.0f - _progress) * stepHeight;
  _foot = glm::mix(_start, _target, along) + glm::vec3(0.0f, lift, 0.0f);
  if (_progress < 1.0f) return false;
  PlantFoot(_target);
  return true;
}

}  // namespace Engine
