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
    server.server.Get("/ok", [](const httplib::Request&, httplib::Response& response) {
      response.set_content("ok", "text/plain");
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
