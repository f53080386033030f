#include "apps/event-collector/collector/CollectorServer.h"

#include <httplib.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <charconv>
#include <chrono>
#include <cstdint>
#include <exception>

#include "apps/event-collector/collector/CollectorStore.h"
#include "apps/event-collector/collector/Dashboard.h"
#include "apps/event-collector/collector/KpiQueries.h"
#include "apps/event-collector/collector/RequestChecks.h"
#include "apps/event-collector/collector/RequestFront.h"

namespace ORV::Tools::EventCollector {
namespace {

HeaderMap HeadersOf(const httplib::Request& request) {
  HeaderMap headers;
  for (const auto& [name, value] : request.headers) headers.emplace(name, value);
  return headers;
}

void Answer(httplib::Response& response, int status, const nlohmann::ordered_json& body) {
  response.status = status;
  response.set_content(body.dump(), "application/json");
}

std::string TypesOf(const std::vector<nlohmann::ordered_json>& events) {
  std::string types;
  for (const auto& event : events) {
    if (!types.empty()) types += ", ";
    types += event["event_type"].get<std::string>();
  }
  return types;
}

// The range of a /kpis request: optional integer parameters `from` and `to` (epoch milliseconds of
// the device), from < to. Returns the problem, or "" when the range is good.
std::string RangeOf(const httplib::Request& request, KpiRange& range) {
  for (const char* name : {"from", "to"}) {
    if (!request.has_param(name)) continue;
    const std::string text = request.get_param_value(name);
    std::int64_t value = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (text.empty() || error != std::errc() || end != text.data() + text.size())
      return std::string("parameter ") + name + " must be an integer (epoch milliseconds)";
    (std::string(name) == "from" ? range.from : range.to) = value;
  }
  if (range.from && range.to && *range.from >= *range.to) return "parameter from must be before to";
  return "";
}

}  // namespace

CollectorServer::CollectorServer(CollectorStore& store, LinePrinter print, double requestDeadlineSeconds)
    : _store(store),
      // Every line may quote what a client sent (event types, headers, paths): printed escaped.
      _print([print = std::move(print)](const std::string& line) { print(PrintableText(line)); }),
      _requestDeadlineSeconds(requestDeadlineSeconds),
      _server(std::make_unique<RequestFront>(
          RequestFront::Options{.workers = Workers,
                                .requestDeadlineSeconds = requestDeadlineSeconds,
                                .writeTimeoutSeconds = IoTimeoutSeconds,
                                .maximumBodyBytes = MaximumBodyBytes},
          _print)) {
  _server->set_keep_alive_timeout(static_cast<time_t>(requestDeadlineSeconds));
  _server->set_payload_max_length(MaximumBodyBytes);
  // Without SO_REUSEPORT (the library's default): a second collector must not share the port and
  // split the posts between two databases.
  _server->set_socket_options([](socket_t sock) {
    int yes = 1;
    setsockopt(sock, SOL_SOCKET, SO_REUSEADDR, &yes, sizeof yes);
  });
  Route();
}

CollectorServer::~CollectorServer() { Stop(); }

bool CollectorServer::PortInUse(int port) {
  const int probe = ::socket(AF_INET, SOCK_STREAM, 0);
  if (probe < 0) return false;
  int yes = 1;
  setsockopt(probe, SOL_SOCKET, SO_REUSEADDR, &yes, sizeof yes);
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_port = htons(static_cast<std::uint16_t>(port));
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  const bool inUse = ::bind(probe, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 && errno == EADDRINUSE;
  ::close(probe);
  return inUse;
}

int CollectorServer::Bind(int port) {
  if (port == 0)
    _port = _server->bind_to_any_port("127.0.0.1");
  else
    _port = _server->bind_to_port("127.0.0.1", port) ? port : -1;
  return _port;
}

bool CollectorServer::Listen() { return _server->Listen(); }

void CollectorServer::Stop() {
  if (_server) _server->stop();
}

bool CollectorServer::IsRunning() const { return _server->is_running(); }

void CollectorServer::Route() {
  // The front hands a request over only once its whole body is here, within the deadline.
  _server->Post("/ev", [this](const httplib::Request& request, httplib::Response& response) {
    const std::string& body = request.body;
    const auto headers = CheckBatchHeaders(HeadersOf(request));
    if (!headers.value) {
      _print("POST /ev 400 " + headers.problem);
      return Answer(response, 400, {{"error", headers.problem}});
    }
    const auto batch = ParseBatch(body);
    if (!batch.value) {
      _print("POST /ev 400 " + batch.problem);
      return Answer(response, 400, {{"error", batch.problem}});
    }
    if (const std::string problem = CheckEventIdCount(*headers.value, batch.value->size()); !problem.empty()) {
      _print("POST /ev 400 " + problem);
      return Answer(response, 400, {{"error", problem}});
    }
    std::int64_t repeats = 0;
    try {
      std::lock_guard lock(_storeMutex);
      repeats = _store.AddEvents(*headers.value, *batch.value);
    } catch (const StoreReplacedError& error) {
      // Not on disk at the database's path: the client keeps it and sends it again.
      _print(std::string("POST /ev 503 ") + error.what());
      return Answer(response, 503, {{"error", "the database file was removed; send again"}});
    } catch (const std::exception& error) {
      _print(std::string("POST /ev 500 ") + error.what());
      return Answer(response, 500, {{"error", "cannot store the batch"}});
    }
    _print("POST /ev 200 " + std::to_string(batch.value->size()) + " events (" + TypesOf(*batch.value) + ") from " +
           headers.value->appId + " " + headers.value->appVersion + " key " + headers.value->appKeyHint +
           (repeats > 0 ? ", " + std::to_string(repeats) + " repeats dropped" : ""));
    Answer(response, 200, {{"stored", batch.value->size()}});
  });
  _server->Post("/ping", [this](const httplib::Request& request, httplib::Response& response) {
    const auto headers = CheckPingHeaders(HeadersOf(request));
    if (!headers.value) {
      _print("POST /ping 400 " + headers.problem);
      return Answer(response, 400, {{"error", headers.problem}});
    }
    try {
      std::lock_guard lock(_storeMutex);
      _store.AddPing(*headers.value);
    } catch (const StoreReplacedError& error) {
      // Not on disk at the database's path: the client keeps it and sends it again.
      _print(std::string("POST /ping 503 ") + error.what());
      return Answer(response, 503, {{"error", "the database file was removed; send again"}});
    } catch (const std::exception& error) {
      _print(std::string("POST /ping 500 ") + error.what());
      return Answer(response, 500, {{"error", "cannot store the ping"}});
    }
    _print("POST /ping 200 installation " + headers.value->installationId + " app " + headers.value->serverAppKey);
    Answer(response, 200, {{"stored", 1}});
  });
  _server->Get("/stats", [this](const httplib::Request&, httplib::Response& response) {
    try {
      nlohmann::ordered_json stats;
      {
        std::lock_guard lock(_storeMutex);
        stats = _store.Stats();
      }
      _print("GET /stats 200");
      Answer(response, 200, stats);
    } catch (const StoreReplacedError& error) {
      _print(std::string("GET /stats 503 ") + error.what());
      Answer(response, 503, {{"error", "the database file was removed; ask again"}});
    } catch (const std::exception& error) {
      _print(std::string("GET /stats 500 ") + error.what());
      Answer(response, 500, {{"error", "cannot read the statistics"}});
    }
  });
  _server->Get("/kpis", [this](const httplib::Request& request, httplib::Response& response) {
    KpiRange range;
    if (const std::string problem = RangeOf(request, range); !problem.empty()) {
      _print("GET /kpis 400 " + problem);
      return Answer(response, 400, {{"error", problem}});
    }
    try {
      nlohmann::ordered_json kpis;
      {
        std::lock_guard lock(_storeMutex);
        kpis = _store.Kpis(range);
      }
      _print("GET /kpis 200");
      response.set_header("Cache-Control", "no-store");
      response.set_content(kpis.dump(-1, ' ', false, nlohmann::ordered_json::error_handler_t::replace),
                           "application/json");
    } catch (const StoreReplacedError& error) {
      _print(std::string("GET /kpis 503 ") + error.what());
      Answer(response, 503, {{"error", "the database file was removed; ask again"}});
    } catch (const std::exception& error) {
      _print(std::string("GET /kpis 500 ") + error.what());
      Answer(response, 500, {{"error", "cannot compute the figures"}});
    }
  });
  _server->Get("/", [this](const httplib::Request&, httplib::Response& response) {
    _print("GET / 200");
    response.set_header("Cache-Control", "no-store");
    response.set_content(DashboardPage(), "text/html; charset=utf-8");
  });
  _server->set_error_handler([this](const httplib::Request& request, httplib::Response& response) {
    if (response.status == 404) {
      _print(request.method + " " + request.path + " 404");
      Answer(response, 404, {{"error", "no such endpoint"}});
    } else if (response.status == 413) {
      _print(request.method + " " + request.path + " 413 body over " + std::to_string(MaximumBodyBytes) + " bytes");
      Answer(response, 413, {{"error", "body too large"}});
    }
  });
}

}  // namespace ORV::Tools::EventCollector
