#include "engine/spline/SplineUser.h"

#include "engine/core/Transform.h"

namespace Engine {

void SplineMotion::Apply(const SplineSample& sample, Transform& target) const {
  if (applyPosition) target.SetPosition(OffsetPosition(sample));
  if (applyRotation) target.SetRotation(sample.rotation());
}

void SplineUser::RebuildImmediate() {
  if (Spline* s = spline.Get()) s->RebuildImmediate();
  Recompute();
}

}  // namespace Engine
