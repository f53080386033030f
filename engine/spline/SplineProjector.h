#pragma once
// Finds, each frame, the point of a spline nearest to an object's position and exposes it; it can
// also place another object there (shifted by the motion offset).

#include "engine/core/GameObject.h"
#include "engine/spline/SplineUser.h"

namespace Engine {

class SplineProjector : public SplineUser {
 public:
  /// The object whose position is projected; empty means this component's own object.
  Ref<GameObject> projectTarget;
  /// The object placed at the projection with the motion applied; empty places nothing.
  Ref<GameObject> applyTarget;

  void Update() override;

  /// Projects the source object's current position now; returns (and keeps) the result.
  const SplineSample& CalculateProjection();
  /// Percent of the last projection.
  double percent() const { return _result.percent; }

 protected:
  void Recompute() override { CalculateProjection(); }
};

}  // namespace Engine
