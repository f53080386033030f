/*
 * Runs POST queries as routines of a simulated scene against real loopback servers, and checks the
 * bytes sent, the reported result and the timing of retries. Game time advances only when the
 * simulation steps, while the servers work in real time, so tests with a hanging server first make
 * sure that the request has arrived and then let game time run free. Results come through a
 * callback that the routine calls, and the server's own count of posts shows how many tries were
 * made.
 */
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "engine/core/Runtime.h"
#include "engine/http/HttpClient.h"
#include "engine/http/Reachability.h"
#include "engine/testing/Simulation.h"
#include "kit/event/EventKitHost.h"
#include "kit/event/Query.h"
#include "tests/engine/http/LoopbackServer.h"
#include "tests/kit/event/EventTestServer.h"
#include "tests/support/ClockSteps.h"

namespace {

using ORV::Kit::BaseKit::Network::RequestErrorStatus;
using ORV::Kit::EventKit::EventKitHost;
using ORV::Kit::EventKit::Query;
using ORV::Kit::EventKit::QueryResult;

class QueryTest : public ::testing::Test {
 protected:
  // Started at game time 0; returns the result and the game time it came at.
  std::optional<QueryResult> Post(const std::string& url, const std::string& body, int maxFrames = 60 * 40) {
    std::optional<QueryResult> result;
    host.StartRoutine(Query::POST(url, body, "app-key-64", [&](const QueryResult& r) {
      EXPECT_FALSE(result.has_value()) << "called twice";
      result = r;
      endedAt = Engine::Time::time();
    }));
    // The default cap of 2400 frames is 40 s at 60 frames a second, beyond the 30 s a query may
    // take. If it is reached the result stays empty, so callers check has_value first.
    sim.RunUntil([&] { return result.has_value(); }, maxFrames);
    return result;
  }

  // Game time runs free while a server hangs, so steps follow wall time only until the hanging
  // handler has the request: otherwise seconds of game time could pass before it arrives.
  bool StepUntilServerHas(const EventKitTests::EventTestServer& server, int hanging) {
    sim.SetRealTimeBound(true);
    // The server's count is a running total and does not drop on release, so waiting for a second
    // try means asking for 2.
    const bool entered = sim.RunUntil([&] { return server.hangingEntered() >= hanging; }, 300);
    sim.SetRealTimeBound(false);
    return entered;
  }

  // Must stay ahead of host: members are initialised in declaration order, and host is created in
  // this simulation's scene.
  Engine::Testing::Simulation sim;
  Engine::ScopedReachabilityOverride online{true};
  EventKitHost& host = EventKitHost::Create(sim.scene());
  double endedAt = -1;
};

TEST_F(QueryTest, SendsHeadersInOrderAndTheBodyAsUtf8Bytes) {
  // A server that keeps the raw request, since the order of the headers and the exact bytes are
  // what is tested.
  EngineTests::RawRecordingServer raw;
  const std::string body = "{\"events\":[{\"value\":\"caf\xc3\xa9 \xe6\x97\xa5\xf0\x9f\x8e\xae\"}]}";
  // The profile supplies the application id and version that appear in X-APP-ID, X-App-Version and
  // User-Agent below.
  Engine::BuildProfile profile;
  profile.applicationId = "com.orv.test";
  profile.applicationVersion = "2.3.4";
  std::optional<QueryResult> result;
  host.StartRoutine(Query::POST(
      raw.Url("/events"), body, "K3y", [&](const QueryResult& r) { result = r; }, profile));
  ASSERT_TRUE(sim.RunUntil([&] { return result.has_value(); }, 600));
  const std::string request = raw.TakeRequest();

  // Searching backwards from position 0 can only match at the start, so this is a prefix test.
  EXPECT_EQ(request.rfind("POST /events HTTP/1.1\r\n", 0), 0u) << request;
  const char* headers[] = {
      "Content-Type: application/json\r\n", "X-APP-ID: com.orv.test\r\n", "X-Device-Type: android\r\n",
      "X-App-Version: 2.3.4\r\n",           "X-App-Key: K3y\r\n",         "User-Agent: com.orv.test-android-2.3.4\r\n"};
  // Each header must be found further along than the one before it. Other headers may stand in
  // between, but the line break in each expected string pins the whole value.
  std::size_t previous = 0;
  for (const char* header : headers) {
    const std::size_t at = request.find(header);
    ASSERT_NE(at, std::string::npos) << header << " missing in\n" << request;
    EXPECT_GT(at, previous) << header << " out of order in\n" << request;
    previous = at;
  }
  // The body is everything after the first blank line, whose four bytes are skipped. Comparing all
  // of it also rules out trailing bytes.
  EXPECT_EQ(request.substr(request.find("\r\n\r\n") + 4), body);
  EXPECT_TRUE(result->IsSuccess());
  EXPECT_EQ(result->ResponseString(), "ok");
  EXPECT_EQ(result->ErrorString(), std::nullopt);
  EXPECT_EQ(result->ResponseCode(), 200);
}

TEST_F(QueryTest, ReportsEachEndingOfTheExchange) {
  // One server status and the ending it must lead to, with bounds for the number of tries and the
  // game seconds spent.
  struct Case {
    const char* name;
    int status;
    bool success;
    RequestErrorStatus outcome;
    int responseCode;  // -1: the last try may have been cut off by the total limit
    int minPosts, maxPosts;
    double minSeconds, maxSeconds;
  };
  const Case cases[] = {
      {"200", 200, true, RequestErrorStatus::None, 200, 1, 1, 0, 1},
      {"201", 201, true, RequestErrorStatus::None, 201, 1, 1, 0, 1},
      {"202", 202, true, RequestErrorStatus::None, 202, 1, 1, 0, 1},
      // A redirect is not followed (the body and key would go elsewhere): it is a failure, no retry.
      {"301 not followed", 301, false, RequestErrorStatus::HttpError, 301, 1, 1, 0, 1},
      {"302 not followed", 302, false, RequestErrorStatus::HttpError, 302, 1, 1, 0, 1},
      {"303 not followed", 303, false, RequestErrorStatus::HttpError, 303, 1, 1, 0, 1},
      {"307 not followed", 307, false, RequestErrorStatus::HttpError, 307, 1, 1, 0, 1},
      {"308 not followed", 308, false, RequestErrorStatus::HttpError, 308, 1, 1, 0, 1},
      {"400: no retry", 400, false, RequestErrorStatus::HttpError, 400, 1, 1, 0, 1},
      {"429: below 500, no retry", 429, false, RequestErrorStatus::HttpError, 429, 1, 1, 0, 1},
      // About once a second until the 30 s are spent.
      {"500 every time", 500, false, RequestErrorStatus::TimeOut, -1, 25, 32, 30, 31.5},
  };
  for (const Case& c : cases) {
    // A new server for each case starts the post counts at zero. Game time is not reset, which is
    // why durations are measured from start.
    EventKitTests::EventTestServer server;
    server.SetStatus(c.status);
    const double start = Engine::Time::time();
    auto result = Post(server.Url("/events"), "{}");
    ASSERT_TRUE(result.has_value()) << c.name;
    EXPECT_EQ(result->IsSuccess(), c.success) << c.name;
    EXPECT_EQ(result->Status(), c.outcome) << c.name;
    if (c.responseCode >= 0) {
      EXPECT_EQ(result->ResponseCode(), c.responseCode) << c.name;
    }
    // A failure has an error string in place of a response string, and the string must contain the
    // status, such as "429", unless the row leaves the code open with -1.
    if (!c.success) {
      EXPECT_EQ(result->ResponseString(), std::nullopt) << c.name;
      ASSERT_TRUE(result->ErrorString().has_value()) << c.name;
      if (c.responseCode >= 0) {
        EXPECT_NE(result->ErrorString()->find(std::to_string(c.status)), std::string::npos) << *result->ErrorString();
      }
    }
    // The landing page records GET and POST alike, so zero means that the redirect was not
    // followed with either method.
    EXPECT_EQ(server.Count("/landing"), 0) << c.name;
    EXPECT_GE(server.Count("/events"), c.minPosts) << c.name;
    EXPECT_LE(server.Count("/events"), c.maxPosts) << c.name;
    // Compared in frames: a sum of 1/60 s steps can read a hair under the 30 s limit.
    const long frames = TestSupport::StepsIn(endedAt - start, sim.frameStep());
    // At 1/60 s a step, the 30 s minimum is 1800 frames and the 31.5 s maximum is 1890.
    EXPECT_GE(frames, TestSupport::StepsIn(c.minSeconds, sim.frameStep())) << c.name;
    EXPECT_LE(frames, TestSupport::StepsIn(c.maxSeconds, sim.frameStep())) << c.name;
    EXPECT_EQ(sim.runtime().Service<Engine::HttpClient>().InFlightCount(), 0u) << c.name;
  }
}

TEST_F(QueryTest, ConnectionRefusedIsOneTryWithTheClientsError) {
  std::string url;
  {
    // The server lives only inside this block. Afterwards the URL names a port on which it no
    // longer listens, so the connection is refused.
    EventKitTests::EventTestServer closed;
    url = closed.Url("/events");
  }
  auto result = Post(url, "{}");
  ASSERT_TRUE(result.has_value());
  EXPECT_FALSE(result->IsSuccess());
  EXPECT_EQ(result->Status(), RequestErrorStatus::NetWorkError);
  EXPECT_FALSE(result->ErrorString()->empty());
  // Ending within the first second shows that the query did not go on trying for its 30 s.
  EXPECT_LT(endedAt, 1.0);
}

TEST_F(QueryTest, ASilentServerGetsTwoTriesThenTheRequestIsReleased) {
  // The times fit together as follows: the first try is given up at about 15 s and the second
  // leaves a second later, at about 16 s. It would last until about 31 s, but the total limit ends
  // it at 30 s.
  sim.SetRealTimeBound(false);
  EventKitTests::EventTestServer server;
  server.SetHanging(true);
  std::optional<QueryResult> result;
  host.StartRoutine(Query::POST(server.Url("/events"), "{}", "k", [&](const QueryResult& r) {
    result = r;
    endedAt = Engine::Time::time();
  }));
  ASSERT_TRUE(StepUntilServerHas(server, 1));
  // The wait is counted from the current game time, because the steps spent until the first
  // request arrived have already used some of it.
  sim.RunSeconds(16.2 - Engine::Time::time());  // the second try leaves at about 16 s
  ASSERT_TRUE(StepUntilServerHas(server, 2));
  ASSERT_TRUE(sim.RunUntil([&] { return result.has_value(); }, 60 * 20));
  EXPECT_EQ(result->Status(), RequestErrorStatus::TimeOut);
  EXPECT_FALSE(result->IsSuccess());
  EXPECT_NEAR(endedAt, 30.0, 0.5);
  // The server records a post on arrival, so both unanswered tries are counted.
  EXPECT_EQ(server.Count("/events"), 2);
  // Nothing is left running: a late answer cannot come back for a batch reported as failed.
  EXPECT_EQ(sim.runtime().Service<Engine::HttpClient>().InFlightCount(), 0u);
}

TEST_F(QueryTest, OfflineWhenATryEndsIsNoInternetConnection) {
  sim.SetRealTimeBound(false);
  EventKitTests::EventTestServer server;
  server.SetHanging(true);
  std::optional<QueryResult> result;
  host.StartRoutine(Query::POST(server.Url("/events"), "{}", "k", [&](const QueryResult& r) { result = r; }));
  ASSERT_TRUE(StepUntilServerHas(server, 1));
  sim.RunSeconds(5);
  // The connection goes away 5 s into the try, yet the result comes only at about 15 s, when the
  // try ends. Reachability is looked at then, and being offline ends the query without a second
  // post.
  Engine::ScopedReachabilityOverride offline(false);
  ASSERT_TRUE(sim.RunUntil([&] { return result.has_value(); }, 60 * 20));
  EXPECT_EQ(result->Status(), RequestErrorStatus::NoInternetConnection);
  EXPECT_FALSE(result->IsSuccess());
  EXPECT_NEAR(Engine::Time::time(), 15.0, 0.5);
  EXPECT_EQ(server.Count("/events"), 1);
}

TEST_F(QueryTest, WithoutCallbackTheExchangeStillRuns) {
  EventKitTests::EventTestServer server;
  host.StartRoutine(Query::POST(server.Url("/events"), "{\"a\":1}", "k", nullptr));
  // With no callback to wait for, the server's count is the only sign that the request went out.
  ASSERT_TRUE(sim.RunUntil([&] { return server.Count("/events") == 1; }, 600));
  EXPECT_EQ(server.Bodies().at(0), "{\"a\":1}");
}

TEST_F(QueryTest, ARoutineCutShortStillReportsCanceled) {
  sim.SetRealTimeBound(false);
  EventKitTests::EventTestServer server;
  server.SetHanging(true);
  std::optional<QueryResult> result;
  host.StartRoutine(Query::POST(server.Url("/events"), "{}", "k", [&](const QueryResult& r) { result = r; }));
  sim.RunSeconds(1);
  // Destroying the host's object ends its routines in the middle of the request. The callback must
  // still be called, or a caller waiting for the outcome would wait forever.
  Engine::Destroy(&host.gameObject());
  sim.RunFrames(3);
  ASSERT_TRUE(result.has_value());
  EXPECT_EQ(result->Status(), RequestErrorStatus::Canceled);
  EXPECT_FALSE(result->IsSuccess());
}

}  // namespace
