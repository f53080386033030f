/*
 * Advances real time by the full frame and game time by a capped, scaled one, which also feeds the
 * fixed-step accumulator.
 */
#include "engine/core/Clock.h"

#include <algorithm>

namespace Engine {

void Clock::BeginFrame(double realDelta) {
  realDelta = std::max(0.0, realDelta);
  ++_frameCount;
  _unscaledDeltaTime = realDelta;
  _unscaledTime += realDelta;
  // The cap comes before the scale: a 2 s stall at scale 0.5 gives 1/3 × 0.5, about 0.167 s.
  _deltaTime = std::min(realDelta, _maximumDeltaTime) * _timeScale;
  _time += _deltaTime;
  _fixedAccumulator += _deltaTime;
}

void Clock::BeginFixedStep() {
  _inFixedStep = true;
  _fixedTime += _fixedDeltaTime;
}

}  // namespace Engine
