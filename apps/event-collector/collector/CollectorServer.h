#pragma once
// The local event collector's HTTP side: POST /ev (a batch), POST /ping (a session ping),
// GET /stats, GET /kpis (the figures of KpiQueries.h, `?from=&to=` in device epoch milliseconds)
// and GET / (the dashboard), on 127.0.0.1 unless told another address, with the access rules of
// Access.h (application keys, a read token and its login form at /login, a post rate per client). Each request is
// gathered whole, against a deadline, before one of a few workers routes it (RequestFront), so slow or silent clients
// hold no worker; answers are written with a time limit; the workers share the store (EventStore), which is answered
// 503 when it is out of reach (never 2xx for what is not committed). Bodies over MaximumBodyBytes get 413. One line is
// printed per request, with what the client sent escaped (PrintableText); keys are never printed.

#include <functional>
#include <memory>
#include <string>

#include "apps/event-collector/collector/Access.h"

namespace httplib {
struct Request;
struct Response;
}  // namespace httplib

namespace ORV::Tools::EventCollector {

class EventStore;
class RequestFront;

class CollectorServer {
 public:
  using LinePrinter = std::function<void(const std::string& line)>;
  /// Largest request body: 2 MiB, twice the event kit's largest batch.
  static constexpr std::size_t MaximumBodyBytes = 2 * 1024 * 1024;
  /// Requests served side by side.
  static constexpr int Workers = 8;
  /// Seconds a write of an answer may wait for the client.
  static constexpr int IoTimeoutSeconds = 5;
  /// Seconds a connection has to send a whole request, head and body, from its accept or its
  /// previous answer: a client dripping bytes gets 408, a silent or idle one is closed.
  static constexpr double RequestDeadlineSeconds = 5.0;

  /// Serves `store` (which must outlive the server); `print` receives one line per request.
  CollectorServer(EventStore& store, LinePrinter print, double requestDeadlineSeconds = RequestDeadlineSeconds,
                  AccessOptions access = {});
  ~CollectorServer();
  CollectorServer(const CollectorServer&) = delete;
  CollectorServer& operator=(const CollectorServer&) = delete;

  /// Binds 127.0.0.1:`port` (0: a free port); returns the port, or -1 when it cannot bind. The
  /// port is never shared: a second collector on it fails here.
  int Bind(int port);
  /// Binds `host`:`port` (an IPv4 or IPv6 address; 0: a free port), as Bind(port).
  int Bind(const std::string& host, int port);
  /// True when something already listens on (or holds) 127.0.0.1:`port`.
  static bool PortInUse(int port);
  /// Serves until Stop (blocks the calling thread).
  bool Listen();
  /// Makes Listen return; safe from another thread or a signal's aftermath.
  void Stop();
  bool IsRunning() const;
  int port() const { return _port; }

 private:
  void Route();

  /// False (with the answer set) when the request may not read: no or a wrong read token.
  bool MayRead(const httplib::Request& request, httplib::Response& response, bool page);
  /// False (with 429 set) when the client posted past its rate.
  bool WithinRate(const httplib::Request& request, httplib::Response& response);

  EventStore& _store;
  AccessOptions _access;
  RateLimiter _rate;
  LinePrinter _print;
  double _requestDeadlineSeconds;
  std::unique_ptr<RequestFront> _server;
  int _port = -1;
};

}  // namespace ORV::Tools::EventCollector
