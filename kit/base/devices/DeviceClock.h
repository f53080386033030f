#pragma once
// The device's wall clock as the analytics see it: the time stamp of every event.
//
//   std::int64_t stamp = DeviceClock::NowMillis();  // epoch milliseconds, UTC
//
// Normally it is the system clock. For simulations only (scripts/simulate-players), the
// environment variable ORV_SIMULATED_CLOCK_OFFSET_MS (a whole number of milliseconds, may be
// negative) sets the device clock apart from the real one: its first reading is the system clock
// plus the offset, and from there it advances with the game's unscaled clock rather than the wall
// clock, so that a headless run playing a minute of game time in a tenth of a second stamps its
// events a minute apart, on whatever day the simulation puts the player. It is a test and tool
// setting, off by default; a shipped game never has it set. A value that is not a whole number is
// reported once in the log and the real clock is kept.

#include <cstdint>
#include <optional>
#include <string_view>

namespace Engine {
class Runtime;
}

namespace ORV::Kit::BaseKit::Devices {

class DeviceClock {
 public:
  static constexpr const char* SimulationVariable = "ORV_SIMULATED_CLOCK_OFFSET_MS";

  /// Milliseconds since 1970-01-01 UTC on the device's clock (the process's clock, set up from the
  /// environment at the first call).
  static std::int64_t NowMillis();
  /// Forgets the process's clock so that the next NowMillis reads the environment again (tests).
  static void ResetProcessClock();

  /// The offset a variable's text gives: an optional sign and decimal digits, nothing else, within
  /// the 64-bit range; none for anything else.
  static std::optional<std::int64_t> ParseOffset(std::string_view text);

  /// A real clock (no offset) or a simulated one.
  explicit DeviceClock(std::optional<std::int64_t> simulatedOffset = {}) : _offset(simulatedOffset) {}

  bool simulated() const { return _offset.has_value(); }

  /// The reading at system time `wallMillis` while `runtime` (may be null) is current. Simulated:
  /// the first reading with a runtime is wallMillis + offset, later ones add the runtime's unscaled
  /// game time since then; a new runtime starts from the latest reading (never earlier); without a
  /// runtime it is wallMillis + offset. A runtime whose game time went back counts as a new one.
  std::int64_t Read(std::int64_t wallMillis, Engine::Runtime* runtime);

 private:
  std::optional<std::int64_t> _offset;
  const Engine::Runtime* _runtime = nullptr;  // the runtime the base below belongs to
  double _base = 0;                           // reading = _base + game milliseconds of _runtime
  double _lastGameSeconds = 0;                // _runtime's game time at the latest reading
  std::int64_t _latest = 0;
};

}  // namespace ORV::Kit::BaseKit::Devices
