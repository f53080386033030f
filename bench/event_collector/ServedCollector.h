#pragma once
// A collector server on a free loopback port over a store the caller owns, listening on a thread
// of its own until it goes. Shared by the collector benchmarks.

#include <memory>
#include <thread>

#include "apps/event-collector/collector/CollectorServer.h"

namespace ORV::Tools::EventCollector {

class ServedCollector {
 public:
  ServedCollector(EventStore& store, CollectorServer::LinePrinter print)
      : _server(std::make_unique<CollectorServer>(store, std::move(print))) {
    port = _server->Bind(0);
    _thread = std::thread([this] { _server->Listen(); });
    while (!_server->IsRunning()) std::this_thread::yield();
  }
  ~ServedCollector() {
    _server->Stop();
    _thread.join();
  }
  ServedCollector(const ServedCollector&) = delete;
  ServedCollector& operator=(const ServedCollector&) = delete;

  /// The loopback port it answers on.
  int port = -1;

 private:
  std::unique_ptr<CollectorServer> _server;
  std::thread _thread;
};

}  // namespace ORV::Tools::EventCollector
