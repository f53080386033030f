// Slow, silent and pipelining clients on real loopback sockets: none of them may keep the
// collector from answering others, and each is cut off by the request deadline.

#include <arpa/inet.h>
#include <gtest/gtest.h>
#include <httplib.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <string>
#include <thread>
#include <vector>

#include "engine/files/TempFolder.h"
#include "tests/apps/event-collector/CollectorFixture.h"

namespace {

using Clock = std::chrono::steady_clock;
using CollectorTests::RunningCollector;

const std::string kKey = std::string(60, 'K') + "ab12";
const std::string kBatch =
    R"({"events":[{"event_type":"tap","value":"{}","installation_id":"3f2b8c1e-9a4d-4f7e-b0c2-5d6e7f8a9b0c"}]})";

std::string BatchRequest() {
  return "POST /ev HTTP/1.1\r\nHost: 127.0.0.1\r\nContent-Type: application/json\r\nX-APP-ID: com.orv.monsterrun\r\n"
         "X-Device-Type: android\r\nX-App-Version: 1.0.0\r\nX-App-Key: " +
         kKey + "\r\nUser-Agent: com.orv.monsterrun-android-1.0.0\r\nContent-Length: " + std::to_string(kBatch.size()) +
         "\r\n\r\n" + kBatch;
}

// A plain TCP connection to the collector.
class RawClient {
 public:
  explicit RawClient(int port) : _fd(::socket(AF_INET, SOCK_STREAM, 0)) {
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_port = htons(static_cast<std::uint16_t>(port));
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    connected = ::connect(_fd, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0;
  }
  ~RawClient() { ::close(_fd); }
  RawClient(const RawClient&) = delete;
  RawClient& operator=(const RawClient&) = delete;

  bool Send(const std::string& bytes) {
    return ::send(_fd, bytes.data(), bytes.size(), MSG_NOSIGNAL) == static_cast<ssize_t>(bytes.size());
  }
  /// Everything received until the collector closes the connection, or until `limit` passes
  /// (`closed` tells which).
  std::string ReadUntilClosed(std::chrono::seconds limit, bool& closed) {
    std::string received;
    const auto end = Clock::now() + limit;
    closed = false;
    while (Clock::now() < end) {
      pollfd watch{_fd, POLLIN, 0};
      const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(end - Clock::now()).count();
      if (::poll(&watch, 1, static_cast<int>(std::max<long long>(left, 1))) <= 0) continue;
      char chunk[4096];
      const ssize_t got = ::recv(_fd, chunk, sizeof chunk, 0);
      if (got <= 0) {
        closed = true;
        break;
      }
      received.append(chunk, static_cast<std::size_t>(got));
    }
    return received;
  }

  bool connected = false;

 private:
  int _fd;
};

std::size_t Count(const std::string& text, const std::string& part) {
  std::size_t count = 0;
  for (std::size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1)) ++count;
  return count;
}

// 64 clients that start a request and then send its head a byte at a time hold no worker: a
// normal post is answered at once meanwhile.
TEST(CollectorConnections, SixtyFourSlowClientsDoNotStopANormalPost) {
  Engine::TempFolder folder;
  RunningCollector collector(folder.Path() / "collector.db");
  std::vector<std::unique_ptr<RawClient>> slow;
  for (int i = 0; i < 64; ++i) {
    slow.push_back(std::make_unique<RawClient>(collector.port_));
    ASSERT_TRUE(slow.back()->connected);
    ASSERT_TRUE(slow.back()->Send("POST /ev HTTP/1.1\r\nHost: 127.0.0.1\r\nX-APP-ID: "));
  }
  std::atomic<bool> done{false};
  std::thread drip([&] {
    while (!done) {
      for (auto& client : slow) client->Send("x");
      std::this_thread::sleep_for(std::chrono::milliseconds(200));
    }
  });
  std::this_thread::sleep_for(std::chrono::milliseconds(500));

  httplib::Client client("127.0.0.1", collector.port_);
  client.set_connection_timeout(10, 0);
  client.set_read_timeout(10, 0);
  const auto start = Clock::now();
  auto answer = client.Post("/ev",
                            {{"X-APP-ID", "com.orv.monsterrun"},
                             {"X-Device-Type", "android"},
                             {"X-App-Version", "1.0.0"},
                             {"X-App-Key", kKey},
                             {"User-Agent", "com.orv.monsterrun-android-1.0.0"}},
                            kBatch, "application/json");
  const double seconds = std::chrono::duration<double>(Clock::now() - start).count();
  done = true;
  drip.join();
  ASSERT_TRUE(answer) << "no answer while 64 slow clients held connections";
  EXPECT_EQ(answer->status, 200);
  EXPECT_LT(seconds, 5.0);
}

// Each kind of client that does not finish its request is cut off at the deadline (here 1 s):
// a partial request with 408 (its line names what was missing), a silent one without a word.
TEST(CollectorConnections, AnUnfinishedRequestIsCutOffAtTheDeadline) {
  struct Case {
    const char* name;
    std::string sent;
    const char* answer;  // the status line expected, "" for a close without an answer
    const char* line;    // the collector's line for it, "" for none
  };
  const std::string request = BatchRequest();
  const Case cases[] = {
      {"silent", "", "", ""},
      {"head unfinished", "POST /ev HTTP/1.1\r\nHost: 127.0.0.1\r\n", "HTTP/1.1 408 ",
       "request 408 headers not received within 1 s"},
      {"body unfinished", request.substr(0, request.size() - 5), "HTTP/1.1 408 ",
       "POST /ev 408 body not received within 1 s"},
      {"idle after an answer", request, "HTTP/1.1 200 ", "POST /ev 200 1 events (tap)"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Engine::TempFolder folder;
    RunningCollector collector(folder.Path() / "collector.db", 0, 1.0);
    RawClient client(collector.port_);
    ASSERT_TRUE(client.connected);
    if (!c.sent.empty()) {
      ASSERT_TRUE(client.Send(c.sent));
    }
    const auto start = Clock::now();
    bool closed = false;
    const std::string received = client.ReadUntilClosed(std::chrono::seconds(8), closed);
    const double seconds = std::chrono::duration<double>(Clock::now() - start).count();
    EXPECT_TRUE(closed) << "the connection was held past the deadline";
    EXPECT_LT(seconds, 4.0);
    EXPECT_EQ(received.rfind(c.answer, 0), 0u) << received;
    EXPECT_EQ(Count(received, "HTTP/1.1 "), std::string(c.answer).empty() ? 0u : 1u) << received;
    const auto lines = collector.Lines();
    if (std::string(c.line).empty()) {
      EXPECT_TRUE(lines.empty());
    } else {
      ASSERT_EQ(lines.size(), 1u);
      EXPECT_EQ(lines[0].rfind(c.line, 0), 0u) << lines[0];
    }
  }
}

// Requests sent back to back on one connection are each answered, in order, on that connection.
TEST(CollectorConnections, PipelinedRequestsAreEachAnswered) {
  Engine::TempFolder folder;
  RunningCollector collector(folder.Path() / "collector.db", 0, 1.0);
  RawClient client(collector.port_);
  ASSERT_TRUE(client.connected);
  const std::string last = "GET /stats HTTP/1.1\r\nHost: 127.0.0.1\r\nConnection: close\r\n\r\n";
  ASSERT_TRUE(client.Send(BatchRequest() + BatchRequest() + last));
  bool closed = false;
  const std::string received = client.ReadUntilClosed(std::chrono::seconds(8), closed);
  EXPECT_TRUE(closed);
  EXPECT_EQ(Count(received, "HTTP/1.1 200 "), 3u) << received;
  EXPECT_NE(received.find("\"total_events\":1"), std::string::npos) << received;  // the same tap, sent twice
}

// A body sent without a length (chunked) is refused with 411 and the connection closed.
TEST(CollectorConnections, AChunkedBodyIs411) {
  Engine::TempFolder folder;
  RunningCollector collector(folder.Path() / "collector.db", 0, 1.0);
  RawClient client(collector.port_);
  ASSERT_TRUE(client.Send("POST /ev HTTP/1.1\r\nHost: 127.0.0.1\r\nTransfer-Encoding: chunked\r\n\r\n5\r\nhello\r\n"));
  bool closed = false;
  const std::string received = client.ReadUntilClosed(std::chrono::seconds(8), closed);
  EXPECT_TRUE(closed);
  EXPECT_EQ(received.rfind("HTTP/1.1 411 ", 0), 0u) << received;
}

}  // namespace
