#include "engine/core/Time.h"

#include <stdexcept>

#include "engine/core/Runtime.h"

namespace Engine {

void Time::NoClock() {
  Runtime::Current();  // raises: no scope is open
  throw std::logic_error("No engine runtime is running");
}

}  // namespace Engine
