/*
 * Answers requests on the loopback server's handler threads and keeps what arrived under one
 * mutex, while the test thread sets the answers and reads copies of the list. A hanging request
 * waits on a condition variable until the release count changes, so one release frees those
 * already waiting and later requests can hang again.
 */
#include "tests/kit/event/EventTestServer.h"

namespace EventKitTests {

EventTestServer::EventTestServer() {
  auto handler = [this](const httplib::Request& request, httplib::Response& response) { Handle(request, response); };
  // One request per connection: a kept-alive connection would hold the server's stop for seconds.
  _loopback.server.set_keep_alive_max_count(1);
  _loopback.server.Post("/events", handler);
  _loopback.server.Post("/session", handler);
  auto landing = [this](const httplib::Request& request, httplib::Response& response) {
    std::lock_guard lock(_mutex);
    _posts.push_back(ReceivedPost{request.path, request.body, request.get_header_value("X-Event-Ids")});
    response.set_content("landed", "text/plain");
  };
  _loopback.server.Get("/landing", landing);
  _loopback.server.Post("/landing", landing);
  _loopback.Start();
}

EventTestServer::~EventTestServer() {
  {
    // Hanging is switched off before the release, as a request arriving just after it would
    // otherwise wait with nobody left to wake it.
    std::lock_guard lock(_mutex);
    _hanging = false;
  }
  ReleaseHanging();
}

void EventTestServer::SetHanging(bool hanging) {
  std::lock_guard lock(_mutex);
  _hanging = hanging;
}

void EventTestServer::ReleaseHanging() {
  {
    std::lock_guard lock(_mutex);
    ++_releaseGeneration;
  }
  _released.notify_all();
}

void EventTestServer::Handle(const httplib::Request& request, httplib::Response& response) {
  std::unique_lock lock(_mutex);
  // Recorded before any waiting, so a request that is never answered still counts.
  _posts.push_back(ReceivedPost{request.path, request.body, request.get_header_value("X-Event-Ids")});
  if (_hanging) {
    ++_hangingEntered;
    // A request that enters at count 0 leaves once the count is 1. A spurious wakeup finds it
    // unchanged and waits on.
    const int generation = _releaseGeneration;
    _released.wait(lock, [&] { return _releaseGeneration != generation; });
    response.status = 503;
    return;
  }
  response.status = _status.load();
  if (response.status >= 300 && response.status < 400) response.set_header("Location", _loopback.Url("/landing"));
  response.set_content("ok", "text/plain");
}

std::vector<ReceivedPost> EventTestServer::Posts() const {
  std::lock_guard lock(_mutex);
  return _posts;
}

std::vector<std::string> EventTestServer::Bodies(const std::string& path) const {
  std::vector<std::string> bodies;
  for (const ReceivedPost& post : Posts())
    if (post.path == path) bodies.push_back(post.body);
  return bodies;
}

int EventTestServer::Count(const std::string& path) const { return static_cast<int>(Bodies(path).size()); }

}  // namespace EventKitTests
