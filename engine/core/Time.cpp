#include "engine/core/Time.h"

#include "engine/core/Runtime.h"

namespace Engine {

double Time::time() { return Runtime::Current().clock().time(); }
float Time::deltaTime() { return static_cast<float>(Runtime::Current().clock().deltaTime()); }
double Time::unscaledTime() { return Runtime::Current().clock().unscaledTime(); }
float Time::unscaledDeltaTime() { return static_cast<float>(Runtime::Current().clock().unscaledDeltaTime()); }
double Time::timeScale() { return Runtime::Current().clock().timeScale(); }
void Time::SetTimeScale(double scale) { Runtime::Current().clock().SetTimeScale(scale); }
float Time::fixedDeltaTime() { return static_cast<float>(Runtime::Current().clock().fixedDeltaTime()); }
std::uint64_t Time::frameCount() { return Runtime::Current().clock().frameCount(); }

}  // namespace Engine
