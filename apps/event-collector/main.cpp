// The event collector: the event and session backend of development runs, of the end-to-end
// tests and, on PostgreSQL behind a balancer, of a team's play tests. Serves POST /ev, POST /ping,
// GET /stats, GET /kpis and the dashboard (GET /), on 127.0.0.1 unless told another address, and
// keeps what it receives in SQLite (a path) or PostgreSQL (a postgresql:// address).

#include <CLI/CLI.hpp>
#include <csignal>
#include <cstdio>
#include <exception>
#include <memory>
#include <string>

#include "apps/event-collector/collector/Access.h"
#include "apps/event-collector/collector/CollectorServer.h"
#include "apps/event-collector/collector/EventStore.h"
#include "engine/options/AppOptions.h"

namespace {

// Reaches the server from the signal handler, which gets nothing but the signal number. It points
// at an object local to main's second try block, so it must not outlast that block.
ORV::Tools::EventCollector::CollectorServer* gServer = nullptr;

// The handlers stay installed after main clears the pointer, so a signal arriving during shutdown
// finds null and does nothing.
void OnSignal(int) {
  if (gServer) gServer->Stop();
}

// "ADDR:PORT" or "[IPv6]:PORT" → (address, port); false when it is neither.
bool SplitListen(const std::string& text, std::string& host, int& port) {
  // The last colon separates the port, because an IPv6 address has colons of its own: "[::1]:8765"
  // splits into "[::1]" and "8765".
  const auto colon = text.rfind(':');
  if (colon == std::string::npos || colon == 0) return false;
  host = text.substr(0, colon);
  // The brackets belong to the notation, not to the address, so "[::1]" becomes "::1".
  if (host.size() > 2 && host.front() == '[' && host.back() == ']') host = host.substr(1, host.size() - 2);
  try {
    std::size_t used = 0;
    port = std::stoi(text.substr(colon + 1), &used);
    return used == text.size() - colon - 1 && port >= 0 && port <= 65535;
  } catch (const std::exception&) {
    // stoi throws when there is no number or it overflows an int. The host has been overwritten by
    // then, so callers must not use it after false.
    return false;
  }
}

}  // namespace

int main(int argc, char** argv) {
  namespace Collector = ORV::Tools::EventCollector;
  CLI::App app("Event collector: stores the events and session pings the game sends.", "event-collector");
  int port = 8765;
  std::string listen, db = "event-collector.db", keysFile, tokenFile;
  Collector::AccessOptions access{.postsPerSecond = 50, .postBurst = 100};
  auto* portOption = app.add_option("--port", port, "Port on 127.0.0.1 (0: a free one, printed at start)")
                         ->check(CLI::Range(0, 65535));
  // Excludes --port because the port in this text overwrites the same variable.
  app.add_option("--listen", listen,
                 "ADDR:PORT to listen on instead (another address than loopback needs --app-keys and "
                 "--read-token-file; TLS belongs to the balancer in front)")
      ->excludes(portOption);
  app.add_option("--db", db,
                 "SQLite database file (created when missing), or a PostgreSQL address "
                 "postgresql://user@host:port/dbname (password from the address, PGPASSWORD or ~/.pgpass)");
  app.add_option("--app-keys", keysFile, "File of the application keys that may post, one a line");
  app.add_option("--read-token-file", tokenFile,
                 "File holding the token that may read /stats, /kpis and the dashboard");
  app.add_option("--post-rate", access.postsPerSecond, "Posts per second per client address (0: no limit)")
      ->check(CLI::NonNegativeNumber);
  app.add_option("--post-burst", access.postBurst, "Posts a client address may send at once, above its rate")
      ->check(CLI::NonNegativeNumber);
  app.add_option("--client-address-header", access.clientAddressHeader,
                 "Header the balancer sets to the client's address (e.g. X-Forwarded-For), for the post rate");
  if (const auto exit = Engine::ParseCommandLine(app, argc, argv, "event-collector")) return *exit;

  std::string host = "127.0.0.1";
  // Bad settings exit with 2, here and below; failures while opening the store or binding exit
  // with 1.
  if (!listen.empty() && !SplitListen(listen, host, port)) {
    std::fprintf(stderr, "event-collector: --listen wants ADDR:PORT, not %s\n", listen.c_str());
    return 2;
  }
  try {
    // Keys and token are loaded before CheckListenAccess, which judges the host together with
    // them.
    if (!keysFile.empty()) access.appKeys = Collector::LoadAppKeys(keysFile);
    if (!tokenFile.empty()) access.readToken = Collector::LoadReadToken(tokenFile);
  } catch (const std::exception& error) {
    std::fprintf(stderr, "event-collector: %s\n", error.what());
    return 2;
  }
  // An empty string means no objection. The check comes before the store is opened, so a refused
  // start leaves the database alone.
  if (const std::string problem = Collector::CheckListenAccess(host, access); !problem.empty()) {
    std::fprintf(stderr, "event-collector: refusing to start: %s\n", problem.c_str());
    return 2;
  }

  try {
    // Declared before the server, which is given a reference to it, so it is destroyed after the
    // server.
    const std::unique_ptr<Collector::EventStore> store =
        Collector::OpenEventStore(db, Collector::CollectorServer::Workers);
    Collector::CollectorServer server(
        *store,
        [](const std::string& line) {
          std::printf("%s\n", line.c_str());
          // Piped output is buffered in blocks; flushing lets a reader see each line at once.
          std::fflush(stdout);
        },
        Collector::CollectorServer::RequestDeadlineSeconds, access);
    // The result is the port really bound, which differs from the requested one when that is 0.
    const int bound = server.Bind(host, port);
    if (bound < 0) {
      if (host == "127.0.0.1" && Collector::CollectorServer::PortInUse(port))
        std::fprintf(stderr, "event-collector: cannot listen on %s:%d: port in use (another collector?)\n",
                     host.c_str(), port);
      else
        std::fprintf(stderr, "event-collector: cannot listen on %s:%d\n", host.c_str(), port);
      return 1;
    }
    // Puts back the brackets SplitListen removed, as a URL needs them around an IPv6 address.
    const std::string shownHost = host.find(':') != std::string::npos ? "[" + host + "]" : host;
    std::printf("event-collector: listening on http://%s:%d (database %s)\n", shownHost.c_str(), bound,
                store->Describe().c_str());
    std::fflush(stdout);
    // Set before the handlers are installed, so the first signal they catch already finds the
    // server.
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
