#pragma once
// Base of the components that work on one spline (follower, projector): the spline link, the
// motion settings and the last result.

#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/spline/Spline.h"
#include "engine/spline/SplineMotion.h"
#include "engine/spline/SplineSample.h"

namespace Engine {

class SplineUser : public Component {
 public:
  /// The spline worked on; empty means the user does nothing.
  Ref<Spline> spline;
  SplineMotion motion;

  /// Rebuilds the spline's samples now and recomputes (and applies) this user's result.
  void RebuildImmediate();
  /// The last computed sample, on the curve (without the motion offset), in world space.
  const SplineSample& result() const { return _result; }
  /// The last result's position with the motion offset applied.
  glm::vec3 offsetPosition() const { return motion.OffsetPosition(_result); }

 protected:
  /// Recomputes `_result` from the spline and applies it; called after a rebuild.
  virtual void Recompute() = 0;
  SplineSample _result;
};

}  // namespace Engine
