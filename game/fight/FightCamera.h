#pragma once
// The fight's camera: each frame it stands beside the two fighters, a little behind the player's
// monster and above, at the distance that keeps both monsters and the damage numbers rising over
// them inside a window of the screen below the health bars, whatever the screen's shape. It drives
// the pose of the virtual camera on its object (which should follow and look at nothing).

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/core/Ref.h"

namespace Engine {
class VirtualCamera;
}

class FightCamera : public Engine::Component {
 public:
  /// The player's root and the enemy's root; the camera stands on the player's right of the line
  /// from the one to the other.
  Engine::Ref<Engine::GameObject> Player;
  Engine::Ref<Engine::GameObject> Enemy;
  /// Where the fighters are kept on the screen, as viewport fractions (0 … 1, origin bottom left).
  glm::vec2 viewMin{0.06f, 0.08f};
  glm::vec2 viewMax{0.94f, 0.62f};
  /// Half the width of a monster and its height (m), and how far above its root the damage numbers
  /// are kept in view (they appear 2 m up and rise quickly, fading as they go).
  float fighterRadius = 0.9f;
  float fighterHeight = 1.6f;
  float numbersTop = 3.6f;
  /// Degrees the view turns from straight across toward the enemy (the camera stands behind the
  /// player's monster) and looks down.
  float yaw = 22.0f;
  float pitch = 14.0f;
  /// Vertical lens (degrees) on a wide screen; a narrow one widens it until the horizontal lens is
  /// at least `minHorizontalFov`.
  float fieldOfView = 50.0f;
  float minHorizontalFov = 48.0f;
  /// Seconds to close 99 % of the way to a new framing (0: at once); the first frame after the
  /// camera is turned on is placed at once.
  float damping = 0.3f;

  /// The vertical lens for a screen of `aspect` (width ÷ height).
  float FieldOfViewFor(float aspect) const;
  /// Where the camera would stand and how it would turn for fighters at `player` and `enemy` on a
  /// screen of `aspect`, with vertical lens `fov` (degrees).
  struct Framing {
    glm::vec3 position{0.0f};
    glm::quat rotation{1, 0, 0, 0};
  };
  Framing Frame(const glm::vec3& player, const glm::vec3& enemy, float aspect, float fov) const;

  void OnEnable() override;
  void Update() override;

 private:
  bool _snap = true;
};
