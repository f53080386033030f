// The local event collector: the event and session backend of development runs and of the
// end-to-end tests. Serves POST /ev, POST /ping, GET /stats, GET /kpis and the dashboard (GET /) on
// 127.0.0.1 and keeps what it receives in SQLite.

#include <CLI/CLI.hpp>

#include <csignal>
#include <cstdio>
#include <exception>
#include <string>

#include "apps/event-collector/collector/CollectorServer.h"
#include "apps/event-collector/collector/CollectorStore.h"

namespace {

ORV::Tools::EventCollector::CollectorServer* gServer = nullptr;

void OnSignal(int) {
  if (gServer) gServer->Stop();
}

}  // namespace

int main(int argc, char** argv) {
  CLI::App app("Local event collector: stores the events and session pings the game sends.", "event-collector");
  int port = 8765;
  std::string db = "event-collector.db";
  app.add_option("--port", port, "Port on 127.0.0.1 (0: a free one, printed at start)")->check(CLI::Range(0, 65535));
  app.add_option("--db", db, "SQLite database file (created when missing)");
  CLI11_PARSE(app, argc, argv);

  try {
    ORV::Tools::EventCollector::CollectorStore store(db);
    ORV::Tools::EventCollector::CollectorServer server(store, [](const std::string& line) {
      std::printf("%s\n", line.c_str());
      std::fflush(stdout);
    });
    const int bound = server.Bind(port);
    if (bound < 0) {
      if (ORV::Tools::EventCollector::CollectorServer::PortInUse(port))
        std::fprintf(stderr, "event-collector: cannot listen on 127.0.0.1:%d: port in use (another collector?)\n", port);
      else
        std::fprintf(stderr, "event-collector: cannot listen on 127.0.0.1:%d\n", port);
      return 1;
    }
    std::printf("event-collector: listening on http://127.0.0.1:%d (database %s)\n", bound, db.c_str());
    std::fflush(stdout);
    gServer = &server;
    std::signal(SIGINT, OnSignal);
    std::signal(SIGTERM, OnSignal);
    server.Listen();
    gServer = nullptr;
  } catch (const std::exception& error) {
    std::fprintf(stderr, "event-collector: %s\n", error.what());
    return 1;
  }
  return 0;
}
