/*
 * Moves an object round a level circle as a function of game time, and redraws a debug line each
 * frame.
 */
#include "samples/showroom/ShowroomMotion.h"

#include <cmath>
#include <glm/gtc/constants.hpp>

#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/render/DebugDraw.h"

namespace Engine {

glm::vec3 Orbit::PositionAt(double seconds) const {
  // Whole turns are dropped before narrowing to float, keeping long runs precise: 2.5 turns
  // becomes half a turn.
  const float angle = static_cast<float>(std::fmod(seconds * turnsPerSecond, 1.0)) * glm::two_pi<float>();
  return centre + glm::vec3(std::cos(angle), 0.0f, std::sin(angle)) * radius;
}

void Orbit::Update() { transform().SetPosition(PositionAt(Time::time())); }

void DebugLineDrawer::Update() { DebugDraw::Line(from, to, color, 0.0); }

}  // namespace Engine
