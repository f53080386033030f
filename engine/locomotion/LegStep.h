#pragma once
// One leg of a walking body: where its foot stands, and the step that carries the foot to a new
// spot. Put it on a marker that rides with the body above where the foot rests; the leg's stepper
// decides when it steps (see LegStepper).

#include <glm/glm.hpp>

#include "engine/core/Component.h"

namespace Engine {

class LegStepper;

class LegStep : public Component {
 public:
  /// How far (m) the foot may lag its rest point before the leg steps. Default 0.4.
  float stepDistance = 0.4f;
  /// Peak lift of the foot during a step (m). Default 0.15.
  float stepHeight = 0.15f;
  /// Seconds a step takes. Default 0.2.
  float stepDuration = 0.2f;
  /// How far ahead a step lands, as a fraction of the distance the body covers during one step.
  /// Default 1 (the foot lands where its rest point will be when the step ends).
  float stepAhead = 1.0f;
  /// Gait group; legs of different groups never lift together. -1 (default) lets the stepper
  /// alternate the walking legs in order: 0, 1, 0, 1, ...
  int gaitGroup = -1;

  /// Current world position of the foot.
  const glm::vec3& footPosition() const { return _foot; }
  /// Where the current (or last) step lands, in world space.
  const glm::vec3& footTarget() const { return _target; }
  /// The foot is on the ground (not stepping).
  bool isGrounded() const { return !_stepping; }
  bool isStepping() const { return _stepping; }
  /// Fraction of the current step done, 0..1 (0 while grounded).
  float stepProgress() const { return _stepping ? _progress : 0.0f; }
  /// The gait group the stepper gave this leg at its last tick.
  int activeGroup() const { return _group; }

  /// Sets the foot down at `world` at once, ending any step.
  void PlantFoot(const glm::vec3& world);

 private:
  friend class LegStepper;
  void BeginStep(const glm::vec3& target);
  /// Advances the step by `deltaTime`; returns true when the foot has landed.
  bool AdvanceStep(float deltaTime);

  glm::vec3 _foot{0.0f};
  glm::vec3 _start{0.0f};
  glm::vec3 _target{0.0f};
  bool _stepping = false;
  float _progress = 0.0f;
  int _group = 0;
};

}  // namespace Engine
