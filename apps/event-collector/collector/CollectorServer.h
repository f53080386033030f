#pragma once
// The local event collector's HTTP side: POST /ev (a batch), POST /ping (a session ping) and
// GET /stats, on 127.0.0.1 only. Requests are handled one at a time by a single worker, so the
// store needs no lock. One line is printed per request, with what the client sent escaped
// (PrintableText); keys are never printed.

#include <functional>
#include <memory>
#include <string>

namespace httplib {
class Server;
}

namespace ORV::Tools::EventCollector {

class CollectorStore;

class CollectorServer {
 public:
  using LinePrinter = std::function<void(const std::string& line)>;

  /// Serves `store` (which must outlive the server); `print` receives one line per request.
  CollectorServer(CollectorStore& store, LinePrinter print);
  ~CollectorServer();
  CollectorServer(const CollectorServer&) = delete;
  CollectorServer& operator=(const CollectorServer&) = delete;

  /// Binds 127.0.0.1:`port` (0: a free port); returns the port, or -1 when it cannot bind.
  int Bind(int port);
  /// Serves until Stop (blocks the calling thread).
  bool Listen();
  /// Makes Listen return; safe from another thread or a signal's aftermath.
  void Stop();
  bool IsRunning() const;
  int port() const { return _port; }

 private:
  void Route();

  CollectorStore& _store;
  LinePrinter _print;
  std::unique_ptr<httplib::Server> _server;
  int _port = -1;
};

}  // namespace ORV::Tools::EventCollector
