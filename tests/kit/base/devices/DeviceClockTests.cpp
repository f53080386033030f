/*
 * Checks how a device clock combines the system time, a fixed offset and the unscaled time of the
 * running game. Tests of the class itself hand `Read` an invented wall time and a simulation's
 * runtime, so the expected results can be computed. Tests of the process-wide clock choose it
 * through an environment variable and compare `NowMillis` with system readings taken before and
 * after. The process clock has to be reset after each change of that variable.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <limits>
#include <optional>
#include <string>
#include <vector>

#include "engine/testing/Simulation.h"
#include "kit/base/devices/DeviceClock.h"

namespace ORV::Kit::BaseKit::Devices {
namespace {

// 86,400,000 ms. Fourteen of them make the 1,209,600,000 that appears as text in the offset tests.
constexpr std::int64_t Day = 24LL * 60 * 60 * 1000;

std::int64_t SystemMillis() {
  using namespace std::chrono;
  return duration_cast<milliseconds>(system_clock::now().time_since_epoch()).count();
}

TEST(DeviceClockTest, OffsetTextsAreWholeMillisecondsInTheSixtyFourBitRange) {
  constexpr auto top = std::numeric_limits<std::int64_t>::max();
  constexpr auto bottom = std::numeric_limits<std::int64_t>::min();
  // An empty optional keeps refused text apart from a valid 0. Both ends of the range are
  // accepted, and one step past either must be refused, not wrapped or clamped.
  const std::vector<std::pair<std::string, std::optional<std::int64_t>>> table = {
      {"0", 0},
      {"-1209600000", -14 * Day},
      {"+5", 5},
      {"007", 7},
      {"9223372036854775807", top},
      {"-9223372036854775808", bottom},
      {"9223372036854775808", std::nullopt},
      {"-9223372036854775809", std::nullopt},
      {"", std::nullopt},
      {"-", std::nullopt},
      {"+", std::nullopt},
      {"12a", std::nullopt},
      {" 1", std::nullopt},
      {"1 ", std::nullopt},
      {"1.5", std::nullopt},
      {"1e3", std::nullopt},
      {"--1", std::nullopt},
  };
  for (const auto& [text, expected] : table) EXPECT_EQ(DeviceClock::ParseOffset(text), expected) << '"' << text << '"';
}

TEST(DeviceClockTest, TheRealClockIsTheSystemTimeWhateverTheGameClockSays) {
  Engine::Testing::Simulation sim;
  DeviceClock clock;
  EXPECT_FALSE(clock.simulated());
  EXPECT_EQ(clock.Read(1'000, &sim.runtime()), 1'000);
  // A minute of game time against 5 ms of wall time: the next reading must follow the wall time.
  sim.RunSeconds(60);
  EXPECT_EQ(clock.Read(1'005, &sim.runtime()), 1'005);
}

TEST(DeviceClockTest, ASimulatedClockStartsAtTheOffsetAndAdvancesWithTheGameClock) {
  Engine::Testing::Simulation sim;
  // Puts the game clock past 0 before the first reading, so a clock that counted from the game's
  // start instead of from that reading would be half a second ahead.
  sim.RunSeconds(0.5);
  const double started = sim.runtime().clock().unscaledTime();
  DeviceClock clock(-3 * Day);
  const std::int64_t wall = 1'700'000'000'000;
  const std::int64_t first = clock.Read(wall, &sim.runtime());
  EXPECT_EQ(first, wall - 3 * Day);
  // A minute of game time in 5 ms of wall time: the device clock moved a minute.
  sim.RunSeconds(60);
  const double played = sim.runtime().clock().unscaledTime() - started;
  const std::int64_t later = clock.Read(wall + 5, &sim.runtime());
  // Readings are whole milliseconds, so each may be off by a fraction; hence the tolerance of 1.
  EXPECT_NEAR(static_cast<double>(later - first), played * 1000.0, 1.0);
  EXPECT_GE(later - first, 60'000 - 1);
  // Slow motion does not slow it: it follows the unscaled clock.
  sim.runtime().clock().SetTimeScale(0.25);
  sim.RunSeconds(2);
  // Two scaled seconds at a quarter of the speed take 2 / 0.25 = 8 unscaled seconds. The step is
  // therefore near 8,000 ms, where the scaled clock would give only 2,000.
  EXPECT_GT(clock.Read(wall + 6, &sim.runtime()) - later, 7'000);
  // Without a running game it is the system time moved by the offset.
  EXPECT_EQ(clock.Read(wall + 7, nullptr), wall + 7 - 3 * Day);
}

TEST(DeviceClockTest, ANewRuntimeGoesOnFromTheLatestReadingNeverEarlier) {
  DeviceClock clock(Day);
  const std::int64_t wall = 1'700'000'000'000;
  std::int64_t latest = 0;
  {
    // The block ends this simulation before the next one is made, as when one game closes and
    // another starts in the same process.
    Engine::Testing::Simulation sim;
    clock.Read(wall, &sim.runtime());
    sim.RunSeconds(120);
    latest = clock.Read(wall + 1, &sim.runtime());
    EXPECT_GE(latest, wall + Day + 120'000 - 1);
  }
  // The next game's clock starts at 0 again, two minutes of device time after the wall clock.
  Engine::Testing::Simulation next;
  const std::int64_t first = clock.Read(wall + 2, &next.runtime());
  // The wall time has moved by 2 ms only, so wall plus offset alone would fall about two minutes
  // behind `latest`. The upper bound below makes sure that the 120 s are not added twice.
  EXPECT_GE(first, latest);
  EXPECT_LE(first, latest + 1'000);
  next.RunSeconds(10);
  EXPECT_GE(clock.Read(wall + 3, &next.runtime()) - first, 10'000 - 1);
}

// The process's clock comes from the environment; each case puts the variable back.
class ProcessDeviceClockTest : public ::testing::Test {
 protected:
  ~ProcessDeviceClockTest() override {
    // The variable goes before the reset, so the next process clock cannot pick up this test's
    // value.
    unsetenv(DeviceClock::SimulationVariable);
    DeviceClock::ResetProcessClock();
  }
  void Use(const char* value) {
    // The last argument lets the new value replace one already set, which the loop over malformed
    // values relies on.
    setenv(DeviceClock::SimulationVariable, value, 1);
    DeviceClock::ResetProcessClock();
  }
};

TEST_F(ProcessDeviceClockTest, WithoutTheVariableEventsCarryTheSystemTime) {
  // The variable may already be set in the environment the tests were started from.
  unsetenv(DeviceClock::SimulationVariable);
  DeviceClock::ResetProcessClock();
  Engine::Testing::Simulation sim;
  const std::int64_t before = SystemMillis();
  const std::int64_t now = DeviceClock::NowMillis();
  EXPECT_GE(now, before);
  EXPECT_LE(now, SystemMillis());
  sim.RunSeconds(30);  // game time is not device time
  EXPECT_LE(DeviceClock::NowMillis(), SystemMillis());
}

TEST_F(ProcessDeviceClockTest, TheVariableMovesTheClockBackByItsOffsetAndSaysSo) {
  Use("-1209600000");
  Engine::Testing::Simulation sim;
  const std::int64_t before = SystemMillis();
  const std::int64_t first = DeviceClock::NowMillis();
  // The exact time of the call is unknown, so the reading is held between two system readings,
  // both moved back by 14 days.
  EXPECT_GE(first, before - 14 * Day);
  EXPECT_LE(first, SystemMillis() - 14 * Day);
  sim.RunSeconds(45);
  EXPECT_GE(DeviceClock::NowMillis() - first, 45'000 - 1);
  bool said = false;
  for (const auto& line : sim.log().lines) said = said || line.text.find("Simulated device clock") != std::string::npos;
  EXPECT_TRUE(said);
}

TEST_F(ProcessDeviceClockTest, AMalformedValueIsReportedAndTheRealClockKept) {
  for (const char* bad : {"two weeks", "1.5e9", ""}) {
    Use(bad);
    // Each value gets its own simulation and log, so a report about one value cannot pass for a
    // report about the next.
    Engine::Testing::Simulation sim;
    const std::int64_t before = SystemMillis();
    const std::int64_t now = DeviceClock::NowMillis();
    EXPECT_GE(now, before) << bad;
    EXPECT_LE(now, SystemMillis()) << bad;
    bool reported = false;
    for (const auto& line : sim.log().lines)
      reported = reported || (line.text.find(DeviceClock::SimulationVariable) != std::string::npos &&
                              line.text.find("not a whole number") != std::string::npos);
    EXPECT_TRUE(reported) << bad;
  }
}

}  // namespace
}  // namespace ORV::Kit::BaseKit::Devices
