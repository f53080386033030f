// libcurl is opened when HTTP is first needed: a process maps it only after a preload or a client.

#include <gtest/gtest.h>

#include <chrono>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include "engine/http/HttpClient.h"
#include "engine/http/HttpRequest.h"
#include "tests/engine/http/LoopbackServer.h"

namespace {

using Engine::HttpClient;
using Engine::HttpRequest;

bool CurlMapped() {
  std::ifstream maps("/proc/self/maps");
  for (std::string line; std::getline(maps, line);)
    if (line.find("/libcurl.so") != std::string::npos) return true;
  return false;
}

TEST(CurlLibrary, OpenedByAPreloadNotAtStartAndSharedByClientsMadeWhileItOpens) {
  // CTest runs each test in a process of its own; run together, an earlier test may have opened it.
  if (::testing::UnitTest::GetInstance()->test_to_run_count() == 1) {
    EXPECT_FALSE(CurlMapped()) << "libcurl is loaded at start-up";
  }

  EngineTests::LoopbackServer server;
  server.server.Get("/hello", [](const httplib::Request&, httplib::Response& response) {
    response.set_content("hello", "text/plain");
  });
  server.Start();

  // Preloads and clients racing each other: one opening, and every client can talk.
  std::vector<std::thread> racers;
  std::vector<std::string> answers(4);
  for (std::size_t i = 0; i < answers.size(); ++i)
    racers.emplace_back([&, i] {
      HttpClient::Preload();
      HttpClient client;
      HttpRequest request("GET", server.Url("/hello"));
      client.Send(request);
      for (int polls = 0; !request.isDone() && polls < 4000; ++polls) {
        client.Poll();
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
      }
      answers[i] =
          request.isDone() && !request.isNetworkError() ? request.responseText() : "failed: " + request.errorText();
    });
  HttpClient::Preload();
  for (std::thread& racer : racers) racer.join();

  EXPECT_TRUE(CurlMapped());
  for (const std::string& answer : answers) EXPECT_EQ(answer, "hello");
}

}  // namespace
