#include <gtest/gtest.h>

#include <chrono>
#include <memory>
#include <thread>

#include "engine/app/FrameDriver.h"
#include "engine/core/Runtime.h"
#include "engine/http/HttpClient.h"
#include "engine/http/HttpRequest.h"
#include "tests/engine/http/LoopbackServer.h"

namespace {

using Engine::HttpClient;
using Engine::HttpRequest;

class HttpClientRuntimeTest : public ::testing::Test {
 protected:
  void SetUp() override {
    server.server.Get(
        "/ok", [](const httplib::Request&, httplib::Response& response) { response.set_content("ok", "text/plain"); });
    server.server.Get("/slow", [](const httplib::Request&, httplib::Response& response) {
      std::this_thread::sleep_for(std::chrono::milliseconds(150));
      response.set_content("slow", "text/plain");
    });
    server.Start();
  }
  EngineTests::LoopbackServer server;
};

TEST_F(HttpClientRuntimeTest, FramesAdvanceTransfersAndHoldRealTimeWhileInFlight) {
  Engine::Runtime runtime;
  Engine::FrameDriver driver(runtime, nullptr);
  HttpClient& client = runtime.Service<HttpClient>();
  EXPECT_FALSE(runtime.HoldsRealTime());
  HttpRequest request("GET", server.Url("/ok"));
  client.Send(request);
  EXPECT_TRUE(runtime.HoldsRealTime());
  auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(4);
  int frames = 0;
  while (!request.isDone() && std::chrono::steady_clock::now() < deadline) {
    driver.Step();  // nothing but the frame polls the client
    ++frames;
    std::this_thread::sleep_for(std::chrono::microseconds(500));
  }
  ASSERT_TRUE(request.isDone());
  EXPECT_GT(frames, 0);
  EXPECT_EQ(request.responseCode(), 200);
  EXPECT_EQ(request.responseText(), "ok");
  EXPECT_FALSE(runtime.HoldsRealTime());
  EXPECT_EQ(&runtime.Service<HttpClient>(), &client);
}

// Headless frames run as fast as they can, except that game time never gets ahead of wall time
// (by more than the frame that delivers an answer) while a transfer is in flight; the wait ends
// with the transfer, not with the frame's whole step. Both clocks are read from the last frame
// before the transfer: its step is the one the first held frame is paced from, so wall time counts
// from before it began and game time from after it ended.
TEST_F(HttpClientRuntimeTest, HeadlessFramesKeepGameTimeWithinWallTimeWhileATransferIsInFlight) {
  for (const char* path : {"/ok", "/slow"}) {
    SCOPED_TRACE(path);
    Engine::Runtime runtime;
    Engine::FrameDriver driver(runtime, nullptr, 1.0 / 60.0);
    const auto wallStart = std::chrono::steady_clock::now();
    driver.Step();
    const double gameStart = runtime.clock().time();
    HttpRequest request("GET", server.Url(path));
    runtime.Service<HttpClient>().Send(request);
    int frames = 0;
    while (!request.isDone() && frames < 60 * 10) {
      driver.Step();
      ++frames;
      const double wall = std::chrono::duration<double>(std::chrono::steady_clock::now() - wallStart).count();
      ASSERT_LE(runtime.clock().time() - gameStart, wall + driver.frameStep() + 1e-6) << "after frame " << frames;
    }
    ASSERT_TRUE(request.isDone());
    EXPECT_EQ(request.responseCode(), 200);
  }
}

TEST_F(HttpClientRuntimeTest, RuntimeEndingAbortsTransfersThatOutliveIt) {
  auto request = std::make_unique<HttpRequest>("GET", server.Url("/hang"));
  {
    Engine::Runtime runtime;
    Engine::FrameDriver driver(runtime, nullptr);
    runtime.Service<HttpClient>().Send(*request);
    auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(4);
    while (server.hangingEntered() == 0 && std::chrono::steady_clock::now() < deadline) {
      driver.Step();
      std::this_thread::sleep_for(std::chrono::microseconds(500));
    }
    ASSERT_EQ(server.hangingEntered(), 1);
    EXPECT_TRUE(runtime.HoldsRealTime());
  }
  EXPECT_TRUE(request->isDone());
  EXPECT_TRUE(request->isAborted());
  request.reset();  // destroying it after its client is gone is safe
}

}  // namespace
