#include "engine/spline/SplineUser.h"

#include "engine/core/Transform.h"

namespace Engine {

void SplineMotion::Apply(const SplineSample& sample, Transform& target) const {
  if (applyPosition && applyRotation) {
    // The same locals as the two sets below, with one change of the pose instead of two.
    target.SetPositionAndRotation(OffsetPosition(sample), sample.rotation());
    return;
  }
  if (applyPosition) target.SetPosition(OffsetPosition(sample));
  if (applyRotation) target.SetRotation(sample.rotation());
}

void SplineUser::RebuildImmediate() {
  if (Spline* s = spline.Get()) s->RebuildImmediate();
  Recompute();
}

}  // namespace Engine
