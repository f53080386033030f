/*
 * Checks when coroutine routines started on a component run, wait, end and fail, with a simulation
 * advancing frames by hand. The fixture owns the simulation and one host; a test starts a routine,
 * steps frames, then compares counters or traces that the routine wrote through references.
 * StartRoutine already runs the body to its first wait, so expected values count that run before
 * any frame passes. A last test drives the runtime directly with one overlong frame to check the
 * clock limits.
 */
#include <gtest/gtest.h>

#include "engine/core/Routine.h"
#include "engine/core/Runtime.h"
#include "engine/testing/Simulation.h"
#include "tests/support/CaseName.h"

namespace Engine::Tests {
namespace {

struct Host : Component {};

class RoutineTest : public ::testing::Test {
 protected:
  // Must stay declared before host, whose initializer creates its object in this simulation's
  // scene.
  Testing::Simulation sim;
  Host& host = sim.scene().CreateGameObject("host").AddComponent<Host>();
  std::uint64_t frame() { return Time::frameCount(); }
};

Routine WaitThenRecord(double seconds, std::uint64_t& endedOn) {
  co_await WaitForSeconds{seconds};
  endedOn = Time::frameCount();
}

Routine RealtimeThenRecord(double seconds, std::uint64_t& endedOn) {
  co_await WaitForSecondsRealtime{seconds};
  endedOn = Time::frameCount();
}

struct WaitCase {
  const char* name;
  double timeScale;
  bool realtime;
  // At 60 frames a second, a 1.5 s game-time wait ends on frame 1.5 * 60 / timeScale: 90 at normal
  // speed, 180 at half, 45 at double. A realtime wait ignores the scale, so it stays at 90 even
  // when paused.
  std::uint64_t expectedFrame;
};
void PrintTo(const WaitCase& c, std::ostream* os) { *os << c.name; }

class RoutineWaitTest : public RoutineTest, public ::testing::WithParamInterface<WaitCase> {};

TEST_P(RoutineWaitTest, EndsInFirstFrameWhoseTimeReachesTheWait) {
  const WaitCase& c = GetParam();
  Time::SetTimeScale(c.timeScale);
  // Zero means "not ended yet" and is what the loop below polls. The 400-frame cap lies well above
  // the slowest case, 180, so a wait that never ends fails the comparison instead of hanging.
  std::uint64_t endedOn = 0;
  host.StartRoutine(c.realtime ? RealtimeThenRecord(1.5, endedOn) : WaitThenRecord(1.5, endedOn));
  sim.RunUntil([&] { return endedOn != 0; }, 400);
  EXPECT_EQ(endedOn, c.expectedFrame);
}

INSTANTIATE_TEST_SUITE_P(Clocks, RoutineWaitTest,
                         ::testing::Values(WaitCase{"GameTime", 1.0, false, 90},
                                           WaitCase{"GameTimeAtHalfSpeed", 0.5, false, 180},
                                           WaitCase{"RealtimeAtHalfSpeed", 0.5, true, 90},
                                           WaitCase{"GameTimeAtDoubleSpeed", 2.0, false, 45},
                                           WaitCase{"RealtimeWhilePaused", 0.0, true, 90}),
                         TestSupport::ByName{});

// Never returns, so only its host, its handle or the runtime can end it. Counting before the wait
// makes the count 1 at start and one more per resumed frame.
Routine CountFrames(int& count) {
  for (;;) {
    ++count;
    co_await NextFrame{};
  }
}

TEST_F(RoutineTest, StartRunsToFirstWaitAndNextFrameResumesOncePerFrame) {
  int count = 0;
  host.StartRoutine(CountFrames(count));
  EXPECT_EQ(count, 1);
  sim.RunFrames(3);
  EXPECT_EQ(count, 4);
}

TEST_F(RoutineTest, RoutineStartedByARoutineWaitsForTheNextFrame) {
  int inner = 0;
  // The closure is a named local because a coroutine lambda reads its captures through the closure
  // object; a temporary one would be gone by the first resume.
  auto starter = [&]() -> Routine {
    co_await NextFrame{};
    host.StartRoutine(CountFrames(inner));  // runs its first step now, then waits a frame
    co_await NextFrame{};
  };
  host.StartRoutine(starter());
  sim.Step();
  EXPECT_EQ(inner, 1);
  sim.Step();
  EXPECT_EQ(inner, 2);
}

TEST_F(RoutineTest, DeactivatingOrDestroyingTheHostEndsItsRoutinesButDisablingDoesNot) {
  int count = 0;
  RoutineHandle handle = host.StartRoutine(CountFrames(count));
  // Disabling the component leaves the routine running, so the count goes from 1 to 2.
  // Deactivating the object then ends it at once, before another step.
  host.SetEnabled(false);
  sim.Step();
  EXPECT_EQ(count, 2);
  host.gameObject().SetActive(false);
  EXPECT_FALSE(handle.IsRunning());
  sim.RunFrames(2);
  EXPECT_EQ(count, 2);

  Host& other = sim.scene().CreateGameObject("other").AddComponent<Host>();
  int otherCount = 0;
  other.StartRoutine(CountFrames(otherCount));
  Destroy(&other);
  sim.RunFrames(3);
  EXPECT_EQ(otherCount, 2);  // the frame of the destroy still ran it; then it ended
  EXPECT_EQ(sim.runtime().routines().RunningCount(), 0u);
}

TEST_F(RoutineTest, RoutineThatHidesItsOwnObjectFinishesItsStep) {
  std::vector<std::string> steps;
  auto hideAndGoOn = [&]() -> Routine {
    co_await NextFrame{};
    host.gameObject().SetActive(false);
    steps.push_back("after hide");  // same step: still runs
    co_await NextFrame{};
    steps.push_back("never");
  };
  host.StartRoutine(hideAndGoOn());
  sim.RunFrames(3);
  EXPECT_EQ(steps, std::vector<std::string>{"after hide"});
}

TEST_F(RoutineTest, StopHandleEndsAtNextSuspension) {
  int count = 0;
  RoutineHandle handle = host.StartRoutine(CountFrames(count));
  handle.Stop();
  sim.RunFrames(2);
  EXPECT_EQ(count, 1);
  EXPECT_FALSE(handle.IsRunning());
}

Routine Inner(std::vector<int>& trace) {
  trace.push_back(1);
  co_await NextFrame{};
  trace.push_back(2);
}

Routine Failing() {
  co_await NextFrame{};
  throw std::runtime_error("inner failed");
}

// The first step resumes Inner, which adds 2 and ends; the outer routine goes on within that step,
// adds 3 and starts Failing, which suspends. The second step makes Failing throw into the outer
// routine's try block, so 4 follows.
TEST_F(RoutineTest, NestedRoutinesRunToTheirEndAndPassErrorsUp) {
  std::vector<int> trace;
  std::string caught;
  auto outer = [&]() -> Routine {
    co_await Inner(trace);
    trace.push_back(3);
    try {
      co_await Failing();
    } catch (const std::exception& e) {
      caught = e.what();
    }
    trace.push_back(4);
  };
  host.StartRoutine(outer());
  EXPECT_EQ(trace, (std::vector<int>{1}));
  sim.Step();
  EXPECT_EQ(trace, (std::vector<int>{1, 2, 3}));
  sim.Step();
  EXPECT_EQ(caught, "inner failed");
  EXPECT_EQ(trace, (std::vector<int>{1, 2, 3, 4}));
}

// With no outer routine to catch it, the error ends the routine and is logged under the object's
// name and the component's type; Step itself does not throw.
TEST_F(RoutineTest, UncaughtErrorIsLoggedWithTheHostsNames) {
  host.StartRoutine(Failing());
  sim.Step();
  EXPECT_TRUE(sim.log().Contains("Exception in routine of host.Host: inner failed"));
  EXPECT_EQ(sim.runtime().routines().RunningCount(), 0u);
}

// The condition is true from the start, yet the routine still suspends once and resumes on frame
// 1.
TEST_F(RoutineTest, WaitUntilChecksFromTheNextFrame) {
  bool flag = true;
  std::uint64_t resumedOn = 0;
  auto waiter = [&]() -> Routine {
    co_await WaitUntil{[&] { return flag; }};
    resumedOn = Time::frameCount();
  };
  host.StartRoutine(waiter());
  EXPECT_EQ(resumedOn, 0u);
  sim.Step();
  EXPECT_EQ(resumedOn, 1u);
}

TEST(ClockTest, LongFrameIsClampedSoAStallCannotSpiral) {
  Testing::Simulation sim;
  int fixedSteps = 0;
  ScopedConnection counter = sim.runtime().AddSystem(FrameSystem::Physics, [&] { ++fixedSteps; });
  sim.runtime().Frame(5.0);  // a five-second stall
  // Scaled time advances by at most a third of a second, while unscaled time keeps the full 5 s.
  // The fixed steps follow the clamped value: 0.333 / 0.02 gives 16 whole steps.
  EXPECT_NEAR(Time::deltaTime(), 1.0 / 3.0, 1e-6);
  EXPECT_DOUBLE_EQ(Time::unscaledTime(), 5.0);
  EXPECT_EQ(fixedSteps, 16);  // 0.333 s of 0.02 s steps
}

}  // namespace
}  // namespace Engine::Tests
