#pragma once
// The small behaviours that keep the showroom moving: an object circling a point (so its trail has
// a shape) and a debug line redrawn every frame.

#include <glm/glm.hpp>

#include "engine/core/Component.h"
#include "engine/text/Color.h"

namespace Engine {

class Orbit : public Component {
 public:
  glm::vec3 centre{0.0f};
  /// World units; typical 1.5.
  float radius = 1.5f;
  /// Turns per second.
  float turnsPerSecond = 0.25f;
  void Update() override;
  /// The position at game time `seconds`.
  glm::vec3 PositionAt(double seconds) const;
};

class DebugLineDrawer : public Component {
 public:
  glm::vec3 from{0.0f}, to{1.0f, 0.0f, 0.0f};
  Color color = Colors::Red;
  void Update() override;
};

}  // namespace Engine
