/*
 * Supplies event time stamps from one process-wide clock, built lazily from an environment
 * variable on the first reading. With no offset, a reading is simply the system time. With one,
 * Read ties a base to the current runtime and adds its game time to it, so each simulated reading
 * depends on state left by the one before. A single mutex guards both the creation of the clock
 * and that state.
 */
#include "kit/base/devices/DeviceClock.h"

#include <chrono>
#include <cmath>
#include <cstdlib>
#include <limits>
#include <memory>
#include <mutex>
#include <string>

#include "engine/core/Runtime.h"
#include "engine/log/Log.h"

namespace ORV::Kit::BaseKit::Devices {
namespace {

std::int64_t SystemMillis() {
  using namespace std::chrono;
  return duration_cast<milliseconds>(system_clock::now().time_since_epoch()).count();
}

std::mutex gProcessMutex;
std::unique_ptr<DeviceClock> gProcessClock;

std::unique_ptr<DeviceClock> ClockFromEnvironment() {
  const char* text = std::getenv(DeviceClock::SimulationVariable);
  if (!text) return std::make_unique<DeviceClock>();
  const std::optional<std::int64_t> offset = DeviceClock::ParseOffset(text);
  if (!offset) {
    Engine::Log::Error(std::string(DeviceClock::SimulationVariable) + "=\"" + text +
                       "\" is not a whole number of milliseconds; events carry the real time");
    return std::make_unique<DeviceClock>();
  }
  Engine::Log::Warning(std::string("Simulated device clock (") + DeviceClock::SimulationVariable + "=" + text +
                       "): event times follow the game clock, moved by that offset");
  return std::make_unique<DeviceClock>(offset);
}

}  // namespace

std::int64_t DeviceClock::NowMillis() {
  // Held through Read as well, because a simulated reading updates the base and the latest value.
  std::lock_guard lock(gProcessMutex);
  if (!gProcessClock) gProcessClock = ClockFromEnvironment();
  const std::int64_t wall = SystemMillis();
  return gProcessClock->simulated() ? gProcessClock->Read(wall, Engine::Runtime::TryCurrent()) : wall;
}

void DeviceClock::ResetProcessClock() {
  std::lock_guard lock(gProcessMutex);
  gProcessClock.reset();
}

std::optional<std::int64_t> DeviceClock::ParseOffset(std::string_view text) {
  std::size_t at = 0;
  const bool negative = !text.empty() && text[0] == '-';
  if (!text.empty() && (text[0] == '-' || text[0] == '+')) at = 1;
  if (at == text.size()) return std::nullopt;
  // Accumulated as a negative number, whose range holds the 64-bit minimum too.
  std::int64_t value = 0;
  constexpr std::int64_t lowest = std::numeric_limits<std::int64_t>::min();
  for (; at < text.size(); ++at) {
    const char c = text[at];
    if (c < '0' || c > '9') return std::nullopt;
    const int digit = c - '0';
    // Division truncates toward zero, so this is the exact bound: from -922337203685477580 a digit
    // 8 still fits and gives the minimum, while a 9 is refused.
    if (value < (lowest + digit) / 10) return std::nullopt;
    value = value * 10 - digit;
  }
  if (negative) return value;
  // The minimum has no positive counterpart, so negating it would overflow.
  if (value == lowest) return std::nullopt;
  return -value;
}

std::int64_t DeviceClock::Read(std::int64_t wallMillis, Engine::Runtime* runtime) {
  if (!_offset) return wallMillis;
  // Past the 64-bit range a reading stays at its end rather than wrapping around.
  const auto clamp = [](double millis) {
    constexpr double top = 9.2e18;
    return static_cast<std::int64_t>(std::fmax(-top, std::fmin(top, millis)));
  };
  const double shifted = static_cast<double>(wallMillis) + static_cast<double>(*_offset);
  // Leaves the base and _latest untouched, so a reading without a runtime does not hold back later
  // ones.
  if (!runtime) return clamp(shifted);
  const double game = runtime->clock().unscaledTime();
  if (runtime != _runtime || game < _lastGameSeconds) {
    // With shifted 5000 at game time 2 s the base is 3000, and 3.5 s reads 6500. If a new runtime
    // then starts at 0 s with shifted 5100, it continues from 6500.
    const double start = _runtime ? std::fmax(static_cast<double>(_latest), shifted) : shifted;
    _runtime = runtime;
    _base = start - game * 1000.0;
  }
  _lastGameSeconds = game;
  _latest = clamp(std::floor(_base + game * 1000.0));
  return _latest;
}

}  // namespace ORV::Kit::BaseKit::Devices
