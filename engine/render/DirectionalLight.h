#pragma once
// The sun of a scene: light travelling along its transform's forward. The first enabled one lights
// every lit mesh; with none, a default light shines down and forward from over the left shoulder.

#include <glm/glm.hpp>

#include "engine/core/Component.h"
#include "engine/text/Color.h"

namespace Engine {

class Scene;

class DirectionalLight : public Component {
 public:
  Color color = Colors::White;
  /// Multiplies the colour; 1 is full strength.
  float intensity = 1.0f;
  /// Light that reaches every surface regardless of direction; typical 0.25 grey.
  Color ambient{0.25f, 0.25f, 0.28f, 1.0f};
};

/// Distance fog for the scene's lit meshes, and the backdrop of views that clear to a colour: a sky
/// from the camera's background at the top down to `color` at the horizon, and below the horizon
/// ground of `ground` (none when its alpha is 0) fading into the fog. The first enabled one counts.
class SceneFog : public Component {
 public:
  Color color{0.80f, 0.90f, 0.97f, 1.0f};
  Color ground{0.42f, 0.66f, 0.36f, 0.0f};
  /// Metres from the camera where the fog starts, and where it hides everything.
  float start = 30.0f;
  float end = 120.0f;
};

/// What a renderer lights meshes with.
struct SceneLighting {
  /// Unit direction the light travels in (world).
  glm::vec3 direction = glm::normalize(glm::vec3(0.4f, -1.0f, 0.6f));
  glm::vec3 color{1.0f};
  glm::vec3 ambient{0.25f, 0.25f, 0.28f};
  /// Fog (SceneFog); none when `fogEnd <= fogStart`.
  glm::vec3 fogColor{1.0f};
  float fogStart = 0.0f, fogEnd = 0.0f;
  /// Ground below the horizon; alpha 0 for none.
  Color ground{0.0f, 0.0f, 0.0f, 0.0f};
  bool fog() const { return fogEnd > fogStart; }

  /// The Lambert + ambient factor for a surface with the world `normal` (per channel, may exceed 1).
  glm::vec3 Shade(const glm::vec3& normal) const;
  /// The first enabled light and fog of `scene`, or the defaults (no fog).
  static SceneLighting Of(const Scene& scene);
};

}  // namespace Engine
