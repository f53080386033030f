#pragma once
// Turns a press of the pointer into a press on the cube under it: a ray from the main camera through
// the pointer into the physics world; the nearest collider, when it belongs to a cube, gets the press.

#include <glm/glm.hpp>

#include "engine/core/Component.h"

namespace ORV::PrototypeTemplate::Demo {

class DemoCube;

class DemoCubePointer : public Engine::Component {
 public:
  /// The cube whose collider the ray from the main camera through `screenPoint` (pixels) meets
  /// first, or nullptr (no main camera, nothing hit, or not a cube).
  static DemoCube* CubeAt(glm::vec2 screenPoint);

  void Update() override;
};

}  // namespace ORV::PrototypeTemplate::Demo
