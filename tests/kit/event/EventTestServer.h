#pragma once
// A real loopback HTTP server for the event kit's tests: records every POST it gets and answers
// with the status the test chooses, or hangs until released. A 3xx answer points its Location at
// "/landing", which records whatever reaches it (GET or POST) and answers 200.

#include <atomic>
#include <condition_variable>
#include <mutex>
#include <string>
#include <vector>

#include "tests/engine/http/LoopbackServer.h"

namespace EventKitTests {

struct ReceivedPost {
  std::string path;
  std::string body;
  std::string eventIds;  // its X-Event-Ids header ("" when absent)
};

class EventTestServer {
 public:
  /// Serves POST /events, POST /session and /landing on 127.0.0.1 and waits until it runs.
  EventTestServer();
  /// Releases hanging handlers first, so the server can stop.
  ~EventTestServer();

  std::string Url(const std::string& path) const { return _loopback.Url(path); }
  /// The status of the following answers (200 by default; body "ok").
  void SetStatus(int status) { _status = status; }
  /// While on, following requests hang until ReleaseHanging (which answers them 503).
  void SetHanging(bool hanging);
  void ReleaseHanging();

  /// Every POST so far, in arrival order.
  std::vector<ReceivedPost> Posts() const;
  /// The bodies of the posts to `path`.
  std::vector<std::string> Bodies(const std::string& path = "/events") const;
  int Count(const std::string& path) const;
  /// Requests that entered a hanging handler so far.
  int hangingEntered() const { return _hangingEntered.load(); }

 private:
  void Handle(const httplib::Request& request, httplib::Response& response);

  mutable std::mutex _mutex;
  std::condition_variable _released;
  bool _hanging = false;
  int _releaseGeneration = 0;
  std::atomic<int> _status{200};
  std::atomic<int> _hangingEntered{0};
  std::vector<ReceivedPost> _posts;
  // Last, so that it is destroyed first: stopping it joins the handler threads, which may still be
  // inside Handle using the members above (a released request not yet answered).
  EngineTests::LoopbackServer _loopback;
};

}  // namespace EventKitTests
