#include <arpa/inet.h>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <cmath>
#include <memory>
#include <string>

#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "engine/http/HttpClient.h"
#include "engine/http/HttpRequest.h"
#include "engine/http/Reachability.h"
#include "engine/testing/Simulation.h"
#include "kit/base/network/WebRequestRetryWrapper.h"
#include "kit/base/utils/Precondition.h"
#include "tests/engine/http/LoopbackServer.h"
#include "tests/support/ClockSteps.h"

namespace ORV::Kit::BaseKit::Network {
namespace {

class Host : public Engine::Component {};

// A port on 127.0.0.1 that nothing listens on: bound, then released.
int RefusingPort() {
  int fd = socket(AF_INET, SOCK_STREAM, 0);
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof(address));
  socklen_t length = sizeof(address);
  getsockname(fd, reinterpret_cast<sockaddr*>(&address), &length);
  close(fd);
  return ntohs(address.sin_port);
}

class WebRequestRetryWrapperTest : public ::testing::Test {
 protected:
  void SetUp() override {
    server.server.Get("/ok", [this](const httplib::Request&, httplib::Response& response) {
      ++hits;
      response.set_content("fine", "text/plain");
    });
    server.server.Get("/missing", [this](const httplib::Request&, httplib::Response& response) {
      ++hits;
      response.status = 404;
    });
    server.server.Get("/always-503", [this](const httplib::Request&, httplib::Response& response) {
      ++hits;
      response.status = 503;
    });
    // 500 for the first two asks, then 200.
    server.server.Get("/flaky", [this](const httplib::Request&, httplib::Response& response) {
      if (++hits <= 2) {
        response.status = 500;
        return;
      }
      response.set_content("third time", "text/plain");
    });
    server.Start();
    host = &sim.scene().CreateGameObject("host").AddComponent<Host>();
  }

  std::shared_ptr<WebRequestRetryWrapper> Make(const std::string& url, int perTry = 15, int total = 30,
                                               RequestShouldRetry rule = nullptr) {
    return std::make_shared<WebRequestRetryWrapper>(
        [this, url] {
          ++made;
          return std::make_shared<Engine::HttpRequest>("GET", url);
        },
        std::move(rule), perTry, total);
  }

  // Runs the exchange to its end; returns the game seconds it took, counted in the clock's own
  // steps: game time is a sum of frame steps, so 1,800 steps of 1/60 s may read a hair under 30 s
  // and a bare comparison with 30.0 would fail now and then.
  double Run(WebRequestRetryWrapper& wrapper, int maxFrames = 60 * 120) {
    const double start = Engine::Time::time();
    Engine::RoutineHandle handle = host->StartRoutine(wrapper.SendWebRequest());
    EXPECT_TRUE(sim.RunUntil([&] { return !handle.IsRunning(); }, maxFrames)) << "exchange never ended";
    return static_cast<double>(std::llround((Engine::Time::time() - start) / sim.frameStep())) * sim.frameStep();
  }

  // Game seconds in frames of the simulation's step, the unit game time advances in.
  long Frames(double seconds) const { return TestSupport::StepsIn(seconds, sim.frameStep()); }

  // The server outlives the simulation, whose HTTP client closes its kept-alive connections first.
  EngineTests::LoopbackServer server;
  Engine::Testing::Simulation sim;
  Engine::ScopedReachabilityOverride online{true};
  Host* host = nullptr;
  std::atomic<int> hits{0};
  int made = 0;
};

TEST_F(WebRequestRetryWrapperTest, FirstRequestIsMadeAtConstructionAndNotSent) {
  auto wrapper = Make(server.Url("/ok"));
  EXPECT_EQ(made, 1);
  ASSERT_TRUE(wrapper->Request());
  EXPECT_FALSE(wrapper->Request()->isSent());
  EXPECT_EQ(wrapper->requestStatus(), RequestErrorStatus::None);
  EXPECT_EQ(wrapper->currentNumberOfTry(), 0);
}

TEST_F(WebRequestRetryWrapperTest, AnswerInTimeIsOneTryWithStatusNone) {
  auto wrapper = Make(server.Url("/ok"));
  Run(*wrapper);
  EXPECT_EQ(wrapper->requestStatus(), RequestErrorStatus::None);
  EXPECT_EQ(wrapper->currentNumberOfTry(), 1);
  EXPECT_FALSE(wrapper->TimedOut());
  EXPECT_EQ(wrapper->Request()->responseCode(), 200);
  EXPECT_EQ(wrapper->Request()->responseText(), "fine");
  EXPECT_EQ(hits, 1);
}

TEST_F(WebRequestRetryWrapperTest, ClientErrorIsNotRetried) {
  auto wrapper = Make(server.Url("/missing"));
  Run(*wrapper);
  EXPECT_EQ(wrapper->requestStatus(), RequestErrorStatus::HttpError);
  EXPECT_EQ(wrapper->currentNumberOfTry(), 1);
  EXPECT_EQ(wrapper->Request()->responseCode(), 404);
  EXPECT_EQ(hits, 1);
}

TEST_F(WebRequestRetryWrapperTest, ServerErrorsAreRetriedWithFreshRequestsASecondApart) {
  auto wrapper = Make(server.Url("/flaky"));
  std::shared_ptr<Engine::HttpRequest> first = wrapper->Request();
  const double took = Run(*wrapper);
  EXPECT_EQ(wrapper->requestStatus(), RequestErrorStatus::None);
  EXPECT_EQ(wrapper->currentNumberOfTry(), 3);
  EXPECT_EQ(hits, 3);
  EXPECT_EQ(made, 3);
  EXPECT_NE(wrapper->Request(), first);
  EXPECT_TRUE(first->isDisposed());
  EXPECT_EQ(wrapper->Request()->responseText(), "third time");
  EXPECT_GE(Frames(took), Frames(2.0));  // two pauses of a second of game time
  EXPECT_LT(Frames(took), Frames(5.0));
}

TEST_F(WebRequestRetryWrapperTest, ServerErrorEveryTimeIsAskedAboutOnceASecondUntilTheTotalLimit) {
  auto wrapper = Make(server.Url("/always-503"));
  const double took = Run(*wrapper);
  EXPECT_EQ(wrapper->requestStatus(), RequestErrorStatus::TimeOut);
  EXPECT_TRUE(wrapper->TimedOut());
  // The limit is checked when a try's wait ends; a try sent by the last pause is cut at its first
  // check, so the exchange ends between 30 s and 30 s + the pause + a frame.
  EXPECT_GE(Frames(took), Frames(30.0));
  EXPECT_LT(Frames(took), Frames(31.1));
  // A try costs a few frames plus the one-second pause.
  EXPECT_GE(wrapper->currentNumberOfTry(), 20);
  EXPECT_LE(wrapper->currentNumberOfTry(), 31);
  // The last try may be cut off by the total limit before the server sees it.
  EXPECT_GE(hits, wrapper->currentNumberOfTry() - 1);
  EXPECT_LE(hits, wrapper->currentNumberOfTry());
}

TEST_F(WebRequestRetryWrapperTest, ConnectionRefusedIsOneTryWithNetworkError) {
  auto wrapper = Make("http://127.0.0.1:" + std::to_string(RefusingPort()) + "/ok");
  Run(*wrapper);
  EXPECT_EQ(wrapper->requestStatus(), RequestErrorStatus::NetWorkError);
  EXPECT_EQ(wrapper->currentNumberOfTry(), 1);
  EXPECT_TRUE(wrapper->Request()->isNetworkError());
  EXPECT_FALSE(wrapper->TimedOut());
}

TEST_F(WebRequestRetryWrapperTest, OfflineWhenATryEndsIsNoInternetConnectionWithoutRetry) {
  Engine::ScopedReachabilityOverride offline(false);
  auto wrapper = Make(server.Url("/always-503"));
  Run(*wrapper);
  EXPECT_EQ(wrapper->requestStatus(), RequestErrorStatus::NoInternetConnection);
  EXPECT_EQ(wrapper->currentNumberOfTry(), 1);
  EXPECT_FALSE(wrapper->isConnectedToInternet());
}

TEST_F(WebRequestRetryWrapperTest, RuleThatAlwaysSaysNoEndsAfterOneTry) {
  int asked = 0;
  auto wrapper = Make(server.Url("/always-503"), 15, 30, [&](const WebRequestRetryWrapper& w) {
    ++asked;
    EXPECT_EQ(w.Request()->responseCode(), 503);
    return false;
  });
  Run(*wrapper);
  EXPECT_EQ(asked, 1);
  EXPECT_EQ(wrapper->requestStatus(), RequestErrorStatus::HttpError);
  EXPECT_EQ(wrapper->currentNumberOfTry(), 1);
}

TEST_F(WebRequestRetryWrapperTest, AbortDuringThePauseSendsNoFurtherTry) {
  auto wrapper = Make(server.Url("/always-503"));
  Engine::RoutineHandle handle = host->StartRoutine(wrapper->SendWebRequest());
  ASSERT_TRUE(sim.RunUntil([&] { return wrapper->Request()->isDone(); }, 600));
  sim.RunFrames(10);  // inside the one-second pause
  ASSERT_TRUE(handle.IsRunning());
  ASSERT_EQ(wrapper->currentNumberOfTry(), 1);
  wrapper->Abort();
  EXPECT_EQ(wrapper->requestStatus(), RequestErrorStatus::Canceled);
  sim.RunSeconds(3);
  EXPECT_FALSE(handle.IsRunning());
  EXPECT_EQ(wrapper->requestStatus(), RequestErrorStatus::Canceled);
  EXPECT_EQ(wrapper->currentNumberOfTry(), 1);
  EXPECT_EQ(hits, 1);
  EXPECT_EQ(made, 1);
}

TEST_F(WebRequestRetryWrapperTest, AbortBeforeTheStartSendsNothing) {
  auto wrapper = Make(server.Url("/ok"));
  wrapper->Abort();
  Run(*wrapper);
  EXPECT_EQ(wrapper->requestStatus(), RequestErrorStatus::Canceled);
  EXPECT_EQ(wrapper->currentNumberOfTry(), 0);
  EXPECT_EQ(hits, 0);
}

TEST_F(WebRequestRetryWrapperTest, NullFactoryOrNullRequestIsRefused) {
  EXPECT_THROW(WebRequestRetryWrapper(nullptr, nullptr, 15, 30), Utils::ArgumentNullException);
  EXPECT_THROW(WebRequestRetryWrapper([] { return std::shared_ptr<Engine::HttpRequest>(); }, nullptr, 15, 30),
               Utils::ArgumentNullException);
}

// Against a server that never answers, game time must run ahead of wall time.
class HangingServerTest : public WebRequestRetryWrapperTest {
 protected:
  void SetUp() override {
    WebRequestRetryWrapperTest::SetUp();
    sim.SetRealTimeBound(false);
  }
};

TEST_F(HangingServerTest, TwoTriesThenTimeOutAtTheTotalLimit) {
  auto wrapper = Make(server.Url("/hang"), 15, 30);
  std::shared_ptr<Engine::HttpRequest> first = wrapper->Request();
  Engine::RoutineHandle handle = host->StartRoutine(wrapper->SendWebRequest());
  ASSERT_TRUE(sim.RunUntil([&] { return wrapper->currentNumberOfTry() == 2; }, 60 * 40));
  EXPECT_NEAR(Engine::Time::time(), 16.0, 0.1);  // 15 s for the try, 1 s of pause
  EXPECT_TRUE(first->isDone());                  // the timed-out try was cancelled
  ASSERT_TRUE(sim.RunUntil([&] { return !handle.IsRunning(); }, 60 * 40));
  EXPECT_NEAR(Engine::Time::time(), 30.0, 0.1);
  EXPECT_EQ(wrapper->requestStatus(), RequestErrorStatus::TimeOut);
  EXPECT_TRUE(wrapper->TimedOut());
  EXPECT_EQ(wrapper->currentNumberOfTry(), 2);
  // The last try is aborted too: no late answer, no transfer left open.
  EXPECT_TRUE(wrapper->Request()->isDone());
  EXPECT_EQ(sim.runtime().Service<Engine::HttpClient>().InFlightCount(), 0u);
}

TEST_F(HangingServerTest, ShortTryLimitGivesFiveTriesThenTimeOut) {
  auto wrapper = Make(server.Url("/hang"), 5, 60);
  const double took = Run(*wrapper);
  EXPECT_EQ(wrapper->currentNumberOfTry(), 5);
  EXPECT_EQ(wrapper->requestStatus(), RequestErrorStatus::TimeOut);
  EXPECT_TRUE(wrapper->TimedOut());
  EXPECT_NEAR(took, 29.0, 0.1);  // five tries of 5 s and four pauses, well inside 60 s
  EXPECT_EQ(sim.runtime().Service<Engine::HttpClient>().InFlightCount(), 0u);
}

TEST_F(HangingServerTest, AbortWhileWaitingCancelsTheTransfer) {
  auto wrapper = Make(server.Url("/hang"), 15, 30);
  Engine::RoutineHandle handle = host->StartRoutine(wrapper->SendWebRequest());
  sim.RunSeconds(3);
  ASSERT_TRUE(handle.IsRunning());
  wrapper->Abort();
  sim.RunFrames(2);
  EXPECT_FALSE(handle.IsRunning());
  EXPECT_EQ(wrapper->requestStatus(), RequestErrorStatus::Canceled);
  EXPECT_TRUE(wrapper->Request()->isAborted());
  EXPECT_EQ(wrapper->currentNumberOfTry(), 1);
}

TEST_F(HangingServerTest, OfflineAtTheEndOfATimedOutTryStopsAndReleasesIt) {
  auto wrapper = Make(server.Url("/hang"), 5, 30);
  Engine::RoutineHandle handle = host->StartRoutine(wrapper->SendWebRequest());
  sim.RunSeconds(4);
  Engine::ScopedReachabilityOverride offline(false);
  ASSERT_TRUE(sim.RunUntil([&] { return !handle.IsRunning(); }, 60 * 10));
  EXPECT_EQ(wrapper->requestStatus(), RequestErrorStatus::NoInternetConnection);
  EXPECT_EQ(wrapper->currentNumberOfTry(), 1);
  EXPECT_TRUE(wrapper->Request()->isDone());
}

}  // namespace
}  // namespace ORV::Kit::BaseKit::Network
