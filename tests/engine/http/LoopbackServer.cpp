#include "tests/engine/http/LoopbackServer.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cctype>
#include <chrono>
#include <stdexcept>

namespace EngineTests {

LoopbackServer::LoopbackServer() {
  // Enough workers that many concurrent keep-alive connections never queue behind each other.
  server.new_task_queue = [] { return new httplib::ThreadPool(64); };
  server.Get("/hang", [this](const httplib::Request&, httplib::Response& response) {
    ++_hangingEntered;
    std::unique_lock lock(_mutex);
    // The flag is the wait's condition and is never reset, so a release before the wait is not
    // lost and later /hang requests answer at once.
    _released.wait(lock, [this] { return _isReleased; });
    response.status = 503;
  });
}

LoopbackServer::~LoopbackServer() {
  // Must come before stop and join: a handler still waiting would keep its worker, and so the
  // join, from ever finishing.
  ReleaseHanging();
  server.stop();
  if (_thread.joinable()) _thread.join();
}

void LoopbackServer::Start() {
  port = server.bind_to_any_port("127.0.0.1");
  if (port <= 0) throw std::runtime_error("loopback server: no port");
  _thread = std::thread([this] { server.listen_after_bind(); });
  auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
  while (!server.is_running()) {
    if (std::chrono::steady_clock::now() > deadline) throw std::runtime_error("loopback server: not running");
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
}

std::string LoopbackServer::Url(const std::string& path) const {
  return "http://127.0.0.1:" + std::to_string(port) + path;
}

void LoopbackServer::ReleaseHanging() {
  {
    // Setting the flag under the mutex keeps a handler from missing the wake-up between testing
    // the flag and going to sleep.
    std::lock_guard lock(_mutex);
    _isReleased = true;
  }
  _released.notify_all();
}

RawRecordingServer::RawRecordingServer() {
  _listener = socket(AF_INET, SOCK_STREAM, 0);
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  address.sin_port = 0;
  socklen_t length = sizeof address;
  if (_listener < 0 || bind(_listener, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 ||
      listen(_listener, 4) != 0 || getsockname(_listener, reinterpret_cast<sockaddr*>(&address), &length) != 0) {
    throw std::runtime_error("raw server: cannot listen");
  }
  port = ntohs(address.sin_port);
  _thread = std::thread([this] { Serve(); });
}

RawRecordingServer::~RawRecordingServer() {
  if (_thread.joinable()) _thread.join();
  close(_listener);
}

std::string RawRecordingServer::Url(const std::string& path) const {
  return "http://127.0.0.1:" + std::to_string(port) + path;
}

std::string RawRecordingServer::TakeRequest() {
  // The join makes `_request` complete and readable without a lock. A repeated call skips it and
  // returns the same bytes.
  if (_thread.joinable()) _thread.join();
  return _request;
}

// Serves one connection; gives up after a few seconds so a broken client cannot hang the test.
void RawRecordingServer::Serve() {
  pollfd waiting{_listener, POLLIN, 0};
  if (poll(&waiting, 1, 5000) != 1) return;
  int connection = accept(_listener, nullptr, nullptr);
  if (connection < 0) return;
  auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
  std::size_t expected = std::string::npos;
  char buffer[4096];
  while (std::chrono::steady_clock::now() < deadline) {
    pollfd readable{connection, POLLIN, 0};
    if (poll(&readable, 1, 100) != 1) continue;
    ssize_t got = recv(connection, buffer, sizeof buffer, 0);
    if (got <= 0) break;
    _request.append(buffer, static_cast<std::size_t>(got));
    std::size_t end = _request.find("\r\n\r\n");
    if (end == std::string::npos) continue;
    if (expected == std::string::npos) {
      std::size_t bodyLength = 0;
      std::string head = _request.substr(0, end);
      for (auto& c : head) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
      std::size_t at = head.find("\r\ncontent-length:");
      // 17 is the length of "\r\ncontent-length:", and stoul skips the space after it. With `end`
      // at 50 and a length of 5, `expected` becomes 59; without the header it is 54, just the
      // head.
      if (at != std::string::npos) bodyLength = std::stoul(head.substr(at + 17));
      expected = end + 4 + bodyLength;
    }
    if (_request.size() >= expected) break;
  }
  const char answer[] = "HTTP/1.1 200 OK\r\nContent-Length: 2\r\nConnection: close\r\n\r\nok";
  // Without MSG_NOSIGNAL, a client that has already hung up could kill the test process with
  // SIGPIPE.
  send(connection, answer, sizeof answer - 1, MSG_NOSIGNAL);
  close(connection);
}

}  // namespace EngineTests
