#pragma once
// A loopback HTTP proxy in front of a collector that misbehaves on purpose, choosing per request
// from a seeded random: pass the request on and relay the answer, answer 500 without passing it
// on, hang (read the request and never answer until the client gives up), or pass it on and then
// drop the connection without the answer (the collector has the batch, the client never learns).
// Raw sockets, so that "no answer at all" is really none. Tests only.

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cctype>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <list>
#include <memory>
#include <mutex>
#include <random>
#include <stdexcept>
#include <string>
#include <thread>

namespace CollectorTests {

/// How often the proxy picks each behaviour (weights, not percentages).
struct ProxyWeights {
  int relay = 40, answer500 = 25, hang = 15, dropAfterStoring = 20;
};

class FlakyProxy {
 public:
  enum class Behaviour { Relay, Answer500, Hang, DropAfterStoring };
  struct Counts {
    int relayed = 0, answered500 = 0, hung = 0, droppedAfterStoring = 0;
  };

  /// Listens on a free loopback port and passes requests on to 127.0.0.1:`collectorPort`.
  FlakyProxy(int collectorPort, std::uint32_t seed, ProxyWeights weights = {})
      : _collectorPort(collectorPort), _random(seed), _weights(weights) {
    _listener = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    int yes = 1;
    setsockopt(_listener, SOL_SOCKET, SO_REUSEADDR, &yes, sizeof yes);
    sockaddr_in address = Loopback(0);
    socklen_t length = sizeof address;
    if (::bind(_listener, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 || ::listen(_listener, 64) != 0 ||
        ::getsockname(_listener, reinterpret_cast<sockaddr*>(&address), &length) != 0)
      throw std::runtime_error("flaky proxy: cannot listen");
    _port = ntohs(address.sin_port);
    _acceptor = std::thread([this] { AcceptLoop(); });
  }
  ~FlakyProxy() {
    {
      std::lock_guard lock(_mutex);
      _stopping = true;
    }
    _released.notify_all();
    _acceptor.join();
    for (Connection& connection : _connections) connection.thread.join();
    ::close(_listener);
  }
  FlakyProxy(const FlakyProxy&) = delete;
  FlakyProxy& operator=(const FlakyProxy&) = delete;

  std::string Base() const { return "http://127.0.0.1:" + std::to_string(_port); }
  /// Requests read in full so far.
  int Requests() const { return _requests; }
  /// Requests read and not yet answered, dropped or given up by their client.
  int OpenRequests() const { return _open; }
  Counts counts() const {
    std::lock_guard lock(_mutex);
    return _counts;
  }

  /// Holds the next request whose body contains `marker`, once read in full and before the
  /// proxy acts on it, until Release(): while held, that post is certainly in flight.
  void HoldNext(std::string marker) {
    std::lock_guard lock(_mutex);
    _holdMarker = std::move(marker);
    _holding = false;
  }
  /// True once the request of HoldNext is held; false when none came within `timeout`.
  bool WaitUntilHeld(std::chrono::milliseconds timeout) {
    std::unique_lock lock(_mutex);
    return _held.wait_for(lock, timeout, [this] { return _holding; });
  }
  /// Lets the held request go on with the behaviour chosen for it (and cancels a HoldNext).
  void Release() {
    {
      std::lock_guard lock(_mutex);
      _holdMarker.clear();
      _holding = false;
    }
    _released.notify_all();
  }

 private:
  struct Connection {
    std::thread thread;
    std::shared_ptr<std::atomic<bool>> done;
  };

  static sockaddr_in Loopback(int port) {
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_port = htons(static_cast<std::uint16_t>(port));
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    return address;
  }

  void AcceptLoop() {
    while (!_stopping) {
      pollfd waiting{_listener, POLLIN, 0};
      if (::poll(&waiting, 1, 20) > 0) {
        const int client = ::accept4(_listener, nullptr, nullptr, SOCK_CLOEXEC);
        if (client >= 0) {
          auto done = std::make_shared<std::atomic<bool>>(false);
          _connections.push_back({std::thread([this, client, done] {
                                    Serve(client);
                                    ::close(client);
                                    *done = true;
                                  }),
                                  done});
        }
      }
      // Finished connections are joined as they end: thousands come and go in a long test.
      for (auto it = _connections.begin(); it != _connections.end();) {
        if (*it->done) {
          it->thread.join();
          it = _connections.erase(it);
        } else {
          ++it;
        }
      }
    }
  }

  Behaviour Choose() {
    std::lock_guard lock(_mutex);
    const int total = _weights.relay + _weights.answer500 + _weights.hang + _weights.dropAfterStoring;
    int pick = std::uniform_int_distribution<int>(0, total - 1)(_random);
    if ((pick -= _weights.relay) < 0) return ++_counts.relayed, Behaviour::Relay;
    if ((pick -= _weights.answer500) < 0) return ++_counts.answered500, Behaviour::Answer500;
    if ((pick -= _weights.hang) < 0) return ++_counts.hung, Behaviour::Hang;
    return ++_counts.droppedAfterStoring, Behaviour::DropAfterStoring;
  }

  // Appends what arrives within `timeoutMillis`; false at the end of the stream, on an error, on
  // silence or on stop.
  bool ReadSome(int socket, std::string& into, int timeoutMillis = 10000) {
    for (int waited = 0; waited < timeoutMillis && !_stopping; waited += 20) {
      pollfd readable{socket, POLLIN, 0};
      const int ready = ::poll(&readable, 1, 20);
      if (ready < 0) return false;
      if (ready == 0) continue;
      char buffer[16384];
      const ssize_t n = ::recv(socket, buffer, sizeof buffer, 0);
      if (n <= 0) return false;
      into.append(buffer, static_cast<std::size_t>(n));
      return true;
    }
    return false;
  }

  static bool WriteAll(int socket, const std::string& data) {
    for (std::size_t sent = 0; sent < data.size();) {
      const ssize_t n = ::send(socket, data.data() + sent, data.size() - sent, MSG_NOSIGNAL);
      if (n <= 0) return false;
      sent += static_cast<std::size_t>(n);
    }
    return true;
  }

  // One request from `stream` (headers and a Content-Length body); "" when the client is gone.
  std::string ReadRequest(int socket, std::string& stream, std::string& head, std::string& body) {
    std::size_t end;
    while ((end = stream.find("\r\n\r\n")) == std::string::npos)
      if (!ReadSome(socket, stream)) return "";
    head = stream.substr(0, end + 2);
    std::string lower = head;
    std::transform(lower.begin(), lower.end(), lower.begin(), [](unsigned char c) { return std::tolower(c); });
    std::size_t length = 0;
    if (const std::size_t at = lower.find("\r\ncontent-length:"); at != std::string::npos)
      length = std::stoul(head.substr(at + 17));
    while (stream.size() < end + 4 + length)
      if (!ReadSome(socket, stream)) return "";
    body = stream.substr(end + 4, length);
    stream.erase(0, end + 4 + length);
    return head.substr(0, head.find("\r\n"));
  }

  // The collector's whole answer to the request, asked on a connection of its own.
  std::string PassOn(const std::string& head, const std::string& body) {
    std::string request;
    for (std::size_t start = 0, end; (end = head.find("\r\n", start)) != std::string::npos; start = end + 2) {
      std::string line = head.substr(start, end - start);
      std::string name = line.substr(0, line.find(':'));
      std::transform(name.begin(), name.end(), name.begin(), [](unsigned char c) { return std::tolower(c); });
      if (name == "connection" || name == "expect" || name == "keep-alive") continue;
      request += line + "\r\n";
    }
    request += "Connection: close\r\n\r\n" + body;
    const int upstream = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in address = Loopback(_collectorPort);
    std::string answer;
    if (::connect(upstream, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0 && WriteAll(upstream, request))
      while (ReadSome(upstream, answer)) {
      }
    ::close(upstream);
    return answer;
  }

  void HoldIfAsked(const std::string& body) {
    std::unique_lock lock(_mutex);
    if (_holdMarker.empty() || body.find(_holdMarker) == std::string::npos) return;
    _holdMarker.clear();
    _holding = true;
    _held.notify_all();
    _released.wait(lock, [this] { return !_holding || _stopping; });
  }

  void Serve(int client) {
    std::string stream, head, body;
    while (!_stopping) {
      const std::string requestLine = ReadRequest(client, stream, head, body);
      if (requestLine.empty()) return;
      ++_requests;
      ++_open;
      HoldIfAsked(body);
      const Behaviour behaviour = requestLine.rfind("POST /ev", 0) == 0 ? Choose() : Behaviour::Relay;
      switch (behaviour) {
        case Behaviour::Relay: {
          const std::string answer = PassOn(head, body);
          WriteAll(client, answer);
          --_open;
          return;  // the collector's answer says "Connection: close"
        }
        case Behaviour::Answer500: {
          const std::string content = R"({"error":"flaky proxy"})";
          WriteAll(client, "HTTP/1.1 500 Internal Server Error\r\nContent-Type: application/json\r\nContent-Length: " +
                               std::to_string(content.size()) + "\r\nConnection: close\r\n\r\n" + content);
          --_open;
          return;
        }
        case Behaviour::Hang: {
          // Until the client gives up (or the test ends): whatever it sends more is read and ignored.
          std::string ignored;
          while (ReadSome(client, ignored, 60000)) ignored.clear();
          --_open;
          return;
        }
        case Behaviour::DropAfterStoring:
          PassOn(head, body);
          --_open;
          return;
      }
    }
  }

  int _collectorPort;
  int _listener = -1;
  int _port = -1;
  std::atomic<bool> _stopping{false};
  std::atomic<int> _requests{0};
  std::atomic<int> _open{0};
  mutable std::mutex _mutex;
  std::condition_variable _held, _released;
  std::string _holdMarker;  // of HoldNext; empty when nothing is to be held
  bool _holding = false;    // a request is held
  std::mt19937 _random;
  ProxyWeights _weights;
  Counts _counts;
  std::thread _acceptor;
  std::list<Connection> _connections;  // the acceptor's alone
};

}  // namespace CollectorTests
