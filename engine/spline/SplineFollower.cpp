/*
 * Turns a distance of arc into a fraction of the spline's length, adds it to the stored percent,
 * then samples the spline there and poses the object. Movement and the two setters share that
 * placement step, but only movement raises the end events.
 */
#include "engine/spline/SplineFollower.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Time.h"
#include "engine/core/Transform.h"

namespace Engine {

void SplineFollower::Update() {
  if (!follow) return;
  Move(followSpeed * Time::deltaTime());
}

void SplineFollower::SetPercent(double percent) {
  _percent = std::isfinite(percent) ? std::clamp(percent, 0.0, 1.0) : 0.0;
  Place();
}

void SplineFollower::SetDistance(float distance) {
  Spline* s = spline.Get();
  if (!s) return;
  float length = s->CalculateLength();
  SetPercent(length > 0.0f ? distance / length : 0.0);
}

void SplineFollower::Move(float distance) {
  Spline* s = spline.Get();
  if (!s || distance == 0.0f || !std::isfinite(distance)) return;
  double length = s->CalculateLength();
  if (length <= 0.0) return;
  double before = _percent;
  double raw = before + distance / length;
  bool reachedEnd = false, reachedBeginning = false;
  if (s->isClosed() || wrapMode == Wrap::Loop) {
    reachedEnd = raw >= 1.0;
    reachedBeginning = raw < 0.0;
    // On a length of 100, moving 20 from 0.9 gives raw 1.1 and lands on 0.1; moving back 10 from
    // 0.05 lands on 0.95.
    _percent = raw - std::floor(raw);
  } else {
    _percent = std::clamp(raw, 0.0, 1.0);
    // Checking `before` stops a follower still pushing against the end from raising the event
    // every frame.
    reachedEnd = _percent >= 1.0 && before < 1.0;
    reachedBeginning = _percent <= 0.0 && before > 0.0;
  }
  Place();
  if (reachedEnd) onEndReached.Raise(_percent);
  if (reachedBeginning) onBeginningReached.Raise(_percent);
}

void SplineFollower::Recompute() { Place(); }

void SplineFollower::Place() {
  Spline* s = spline.Get();
  if (!s) return;
  _result = s->Evaluate(_percent);
  motion.Apply(_result, transform());
}

}  // namespace Engine
