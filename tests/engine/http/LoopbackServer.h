#pragma once
// Real loopback servers for the HTTP client's tests. Their threads live only in the tests.

#include <httplib.h>

#include <atomic>
#include <condition_variable>
#include <mutex>
#include <string>
#include <thread>

namespace EngineTests {

/// A cpp-httplib server on 127.0.0.1 and a free port, listening on its own thread. Handlers are
/// added to `server` before Start(). `/hang` blocks until the test releases it (or ends).
class LoopbackServer {
 public:
  LoopbackServer();
  ~LoopbackServer();
  void Start();
  std::string Url(const std::string& path) const;
  /// Lets every blocked /hang handler answer (503) and return.
  void ReleaseHanging();
  /// Handlers of /hang that have been entered so far.
  int hangingEntered() const { return _hangingEntered.load(); }

  httplib::Server server;
  int port = 0;

 private:
  std::thread _thread;
  std::mutex _mutex;
  std::condition_variable _released;
  bool _isReleased = false;
  std::atomic<int> _hangingEntered{0};
};

/// A one-connection server that records the raw bytes of the request it gets (request line,
/// header block, body) and answers 200 "ok": the only way to see header order on the wire.
class RawRecordingServer {
 public:
  RawRecordingServer();
  ~RawRecordingServer();
  std::string Url(const std::string& path) const;
  /// Waits for the connection to finish; returns the request's bytes.
  std::string TakeRequest();

  int port = 0;

 private:
  void Serve();
  int _listener = -1;
  std::thread _thread;
  std::string _request;
};

}  // namespace EngineTests
