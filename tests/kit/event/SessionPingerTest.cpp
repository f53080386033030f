/*
 * Drives a session pinger in a simulated scene against a loopback server and checks what it sends
 * and when. StartPing sends one ping within the call and begins a loop that sends the next one ten
 * seconds after the last answer, until StopPing. The tests compare two counts, the pinger's own
 * pingsSent and the posts the server recorded, because a ping may be sent and not yet received or
 * answered. Game time runs only with the simulation's steps.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <stdexcept>
#include <string>
#include <vector>

#include "engine/core/Runtime.h"
#include "engine/http/HttpClient.h"
#include "engine/http/Reachability.h"
#include "engine/testing/Simulation.h"
#include "kit/event/EventKitHost.h"
#include "kit/event/sessions/SessionPingerImpl.h"
#include "tests/engine/http/LoopbackServer.h"
#include "tests/kit/event/EventTestServer.h"
#include "tests/support/ClockSteps.h"

namespace {

using ORV::Kit::BaseKit::Devices::DeviceTarget;
using ORV::Kit::EventKit::EventKitHost;
using ORV::Kit::EventKit::Sessions::SessionPingerImpl;

constexpr const char* kInstallationId = "3f2b8c1e-9a4d-4f7e-b0c2-5d6e7f8a9b0c";

class SessionPingerTest : public ::testing::Test {
 protected:
  // The last argument is the pause in seconds between an answer and the next ping.
  SessionPingerImpl MakePinger(const std::string& url, DeviceTarget target = DeviceTarget::Android) {
    return SessionPingerImpl(&host, kInstallationId, url, "session-app-id", target, 10);
  }
  // Game times at which the server got a ping, sampled once per frame.
  std::vector<double> RunAndRecordPings(double seconds) {
    std::vector<double> times;
    // Pings from earlier in the test are left out, so a test can record several spans one after
    // the other.
    const int already = server.Count("/session");
    const double end = Engine::Time::time() + seconds;
    // The inner loop adds one time for each new post, so two pings seen in the same frame give two
    // equal entries and none is lost.
    while (Engine::Time::time() < end) {
      sim.Step();
      while (already + static_cast<int>(times.size()) < server.Count("/session")) times.push_back(Engine::Time::time());
    }
    return times;
  }

  // Declared before the simulation and so destroyed after it: the server is still there while the
  // simulation and its requests go away.
  EventKitTests::EventTestServer server;
  Engine::Testing::Simulation sim;
  Engine::ScopedReachabilityOverride online{true};
  EventKitHost& host = EventKitHost::Create(sim.scene());
};

TEST_F(SessionPingerTest, SendsABodilessPostWithTheHeadersInOrder) {
  const struct {
    DeviceTarget target;
    const char* deviceType;
  } cases[] = {{DeviceTarget::Android, "android"}, {DeviceTarget::Ios, "ios"}};
  for (const auto& c : cases) {
    // A new raw server for each target, so the request taken below belongs to this pinger.
    EngineTests::RawRecordingServer raw;
    Engine::BuildProfile profile;
    profile.applicationVersion = "4.5.6";
    SessionPingerImpl pinger(&host, kInstallationId, raw.Url("/session"), "session-app-id", c.target, 10, profile);
    pinger.StartPing();
    EXPECT_EQ(pinger.pingsSent(), 1);  // within the call
    sim.RunSeconds(0.3);               // the transfer advances with the frames
    const std::string request = raw.TakeRequest();
    pinger.StopPing();
    EXPECT_EQ(request.rfind("POST /session HTTP/1.1\r\n", 0), 0u) << request;
    const std::string headers[] = {std::string("X-Installation-Id: ") + kInstallationId + "\r\n",
                                   "X-Server-App-Key: session-app-id\r\n",
                                   std::string("X-Device-Type: ") + c.deviceType + "\r\n", "X-App-Version: 4.5.6\r\n",
                                   "X-Sdk-Version: cpp-1.00.00\r\n"};
    std::size_t previous = 0;
    // The line break is part of each expected string, so a longer value would not match. Positions
    // must rise from one header to the next.
    for (const std::string& header : headers) {
      const std::size_t at = request.find(header);
      ASSERT_NE(at, std::string::npos) << header << " missing in\n" << request;
      EXPECT_GT(at, previous) << header << " out of order in\n" << request;
      previous = at;
    }
    EXPECT_EQ(request.substr(request.find("\r\n\r\n") + 4), "") << "no body";
  }
}

TEST_F(SessionPingerTest, PingsEveryTenSecondsAfterTheLastAnswerUntilStopped) {
  SessionPingerImpl pinger = MakePinger(server.Url("/session"));
  pinger.StopPing();  // before any start: nothing happens
  EXPECT_FALSE(pinger.IsPinging());
  pinger.StartPing();
  // 35 s has room for pings at about 0, 10, 20 and 30 s, and the fifth would come only after 40 s.
  const std::vector<double> times = RunAndRecordPings(35);
  ASSERT_EQ(times.size(), 4u);  // at 0 s, then about 10, 20 and 30 s plus the answer times
  // Counted in the clock's frame steps: a sum of 600 steps of 1/60 s may read a hair under 10 s.
  for (std::size_t i = 1; i < times.size(); ++i) {
    // A gap must be at least 600 frames and below 630, which leaves up to half a second for the
    // answer and the frame in which it is seen.
    const long frames = TestSupport::StepsIn(times[i] - times[i - 1], sim.frameStep());
    EXPECT_GE(frames, TestSupport::StepsIn(10.0, sim.frameStep())) << i;
    EXPECT_LT(frames, TestSupport::StepsIn(10.5, sim.frameStep())) << i;
  }

  pinger.StopPing();
  EXPECT_FALSE(pinger.IsPinging());
  // 25 s is more than two full pauses, so a loop that survived the stop would show up here.
  EXPECT_TRUE(RunAndRecordPings(25).empty());
  EXPECT_EQ(server.Count("/session"), 4);
}

TEST_F(SessionPingerTest, StartingTwiceLeavesOneLoop) {
  SessionPingerImpl pinger = MakePinger(server.Url("/session"));
  pinger.StartPing();
  pinger.StartPing();
  EXPECT_EQ(pinger.pingsSent(), 2);  // one immediate ping per call
  // The second start must replace the first loop. If both ran on, each would ping again at about
  // 10 s and the count would be 4 instead of 3.
  const std::vector<double> times = RunAndRecordPings(15);
  EXPECT_EQ(times.size(), 3u) << "two immediate pings and one loop's next ping";
  EXPECT_EQ(pinger.pingsSent(), 3);
}

TEST_F(SessionPingerTest, FailuresAreIgnoredAndASilentServerHoldsTheLoop) {
  server.SetStatus(500);
  SessionPingerImpl pinger = MakePinger(server.Url("/session"));
  pinger.StartPing();
  // Pings at about 0, 10 and 20 s fall within the 21 s.
  EXPECT_EQ(RunAndRecordPings(21).size(), 3u);  // a 500 answer changes nothing

  pinger.StopPing();
  server.SetHanging(true);
  sim.SetRealTimeBound(false);
  pinger.StartPing();
  sim.SetRealTimeBound(true);
  // Steps are tied to real time only until the server holds the request; after that the 60 s can
  // pass quickly.
  ASSERT_TRUE(sim.RunUntil([&] { return server.hangingEntered() == 1; }, 300));
  sim.SetRealTimeBound(false);
  sim.RunSeconds(60);
  // Three pings from before and the one now hanging: pingsSent carries on over a stop and a new
  // start. With answers, 60 s would have brought several more.
  EXPECT_EQ(pinger.pingsSent(), 4) << "no further ping while one is unanswered";

  // Stopping does not cut the ping in flight; the answer is only ignored.
  pinger.StopPing();
  EXPECT_EQ(sim.runtime().Service<Engine::HttpClient>().InFlightCount(), 1u);
  // Lets the waiting handler answer, so that the open request can finish.
  server.ReleaseHanging();
}

TEST_F(SessionPingerTest, ARedirectIsNotFollowed) {
  for (int status : {301, 302, 303, 307, 308}) {
    SCOPED_TRACE(status);
    server.SetStatus(status);
    SessionPingerImpl pinger = MakePinger(server.Url("/session"));
    pinger.StartPing();
    // Half a second is enough for the answer but far below the pause, so each of the five pingers
    // sends exactly one ping.
    sim.RunSeconds(0.5);
    pinger.StopPing();
  }
  EXPECT_EQ(server.Count("/session"), 5);
  EXPECT_EQ(server.Count("/landing"), 0);
}

TEST_F(SessionPingerTest, RejectsNullArgumentsAndUnknownTargets) {
  // Host, installation id, URL and application id are refused one at a time with the others valid,
  // so each throw is due to the one null.
  EXPECT_THROW(SessionPingerImpl(nullptr, kInstallationId, "u", "a", DeviceTarget::Android, 10), std::invalid_argument);
  EXPECT_THROW(SessionPingerImpl(&host, std::nullopt, "u", "a", DeviceTarget::Android, 10), std::invalid_argument);
  EXPECT_THROW(SessionPingerImpl(&host, kInstallationId, std::nullopt, "a", DeviceTarget::Android, 10),
               std::invalid_argument);
  EXPECT_THROW(SessionPingerImpl(&host, kInstallationId, "u", std::nullopt, DeviceTarget::Android, 10),
               std::invalid_argument);

  // An unsupported target does not throw at construction. StartPing is where it shows: it logs a
  // message naming deviceTarget, sends nothing and starts no loop.
  SessionPingerImpl pinger = MakePinger(server.Url("/session"), DeviceTarget::NotSupported);
  pinger.StartPing();
  sim.RunSeconds(1);
  EXPECT_EQ(pinger.pingsSent(), 0);
  EXPECT_FALSE(pinger.IsPinging());
  EXPECT_TRUE(sim.log().Contains("deviceTarget"));
  EXPECT_EQ(server.Count("/session"), 0);
}

}  // namespace
