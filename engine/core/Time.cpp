#include "engine/core/Time.h"

#include <algorithm>

#include "engine/core/Runtime.h"

namespace Engine {

void Clock::BeginFrame(double realDelta) {
  realDelta = std::max(0.0, realDelta);
  ++_frameCount;
  _unscaledDeltaTime = realDelta;
  _unscaledTime += realDelta;
  _deltaTime = std::min(realDelta, _maximumDeltaTime) * _timeScale;
  _time += _deltaTime;
  _fixedAccumulator += _deltaTime;
}

void Clock::BeginFixedStep() {
  _inFixedStep = true;
  _fixedTime += _fixedDeltaTime;
}

double Time::time() { return Runtime::Current().clock().time(); }
float Time::deltaTime() { return static_cast<float>(Runtime::Current().clock().deltaTime()); }
double Time::unscaledTime() { return Runtime::Current().clock().unscaledTime(); }
float Time::unscaledDeltaTime() { return static_cast<float>(Runtime::Current().clock().unscaledDeltaTime()); }
double Time::timeScale() { return Runtime::Current().clock().timeScale(); }
void Time::SetTimeScale(double scale) { Runtime::Current().clock().SetTimeScale(scale); }
float Time::fixedDeltaTime() { return static_cast<float>(Runtime::Current().clock().fixedDeltaTime()); }
std::uint64_t Time::frameCount() { return Runtime::Current().clock().frameCount(); }

}  // namespace Engine
