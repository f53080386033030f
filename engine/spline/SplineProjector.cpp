/*
 * Projects the source's world position onto the whole spline each frame and keeps the nearest
 * sample, which also poses the apply target when one is set.
 */
#include "engine/spline/SplineProjector.h"

#include "engine/core/Transform.h"

namespace Engine {

void SplineProjector::Update() { CalculateProjection(); }

const SplineSample& SplineProjector::CalculateProjection() {
  Spline* s = spline.Get();
  if (!s) return _result;
  GameObject* source = projectTarget ? projectTarget.Get() : &gameObject();
  _result = s->Project(source->transform().position());
  if (GameObject* target = applyTarget.Get()) motion.Apply(_result, target->transform());
  return _result;
}

}  // namespace Engine
