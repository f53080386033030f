#pragma once
// Moves its object along a spline at a speed in units per second of arc, placing it at the
// sample (shifted by the motion offset) and facing along the curve.

#include "engine/spline/SplineEvent.h"
#include "engine/spline/SplineUser.h"

namespace Engine {

class SplineFollower : public SplineUser {
 public:
  enum class Wrap {
    /// Stop at the end (or the beginning when running backwards).
    Default,
    /// Jump from the end back to the beginning and go on.
    Loop,
  };

  /// Move each frame while on; off leaves the object where it is.
  bool follow = true;
  /// Units of arc per second; a negative speed runs backwards. Typical 5.
  float followSpeed = 1.0f;
  Wrap wrapMode = Wrap::Default;
  /// Raised once each time the follower arrives at percent 1 by moving (never by SetPercent).
  SplineEvent onEndReached;
  /// Raised once each time the follower arrives at percent 0 by moving backwards.
  SplineEvent onBeginningReached;

  void Update() override;

  /// Where along the spline the follower stands, 0..1.
  double percent() const { return _percent; }
  /// Puts the follower at `percent` (clamped to 0..1) and places its object there at once;
  /// raises no event.
  void SetPercent(double percent);
  /// Puts the follower `distance` units of arc from the start; raises no event.
  void SetDistance(float distance);
  /// Moves `distance` units of arc (forwards for positive values), places the object and raises the
  /// end events it reaches. Update calls this with followSpeed × the frame's duration.
  void Move(float distance);

 protected:
  void Recompute() override;

 private:
  void Place();
  double _percent = 0.0;
};

}  // namespace Engine
