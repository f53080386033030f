#pragma once
// The renderer's showroom: one of every drawable (box, sphere, capsule, cylinder, plane, a trail,
// particles, world text, a debug line) under a main camera and a light, and a UI panel in a known
// colour in the top-left corner. Tests and the README screenshot look at it.

#include <glm/glm.hpp>

#include "engine/text/Color.h"

namespace Engine {

class Scene;

struct Showroom {
  /// The window the showroom is made for (the UI's reference resolution).
  static constexpr int kWidth = 960;
  static constexpr int kHeight = 540;
  /// The panel's colour: a magenta nothing else in the scene uses.
  static constexpr Color kPanelColor{0.85f, 0.15f, 0.55f, 1.0f};
  static constexpr Color kBoxColor{0.95f, 0.55f, 0.10f, 1.0f};
  /// Where the box stands and where the main camera looks.
  static constexpr glm::vec3 kBoxPosition{0.0f, 0.5f, 0.0f};

  /// Builds the showroom into `scene` (objects named "Box", "Panel", "Main Camera", ...).
  static void Build(Scene& scene);
};

}  // namespace Engine
