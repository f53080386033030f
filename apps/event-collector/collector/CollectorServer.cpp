#include "apps/event-collector/collector/CollectorServer.h"

#include <httplib.h>

#include <exception>

#include "apps/event-collector/collector/CollectorStore.h"
#include "apps/event-collector/collector/RequestChecks.h"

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

}  // namespace

CollectorServer::CollectorServer(CollectorStore& store, LinePrinter print)
    : _store(store), _print(std::move(print)), _server(std::make_unique<httplib::Server>()) {
  // One worker: requests are stored in arrival order and the store is never used concurrently.
  _server->new_task_queue = [] { return new httplib::ThreadPool(1); };
  _server->set_tcp_nodelay(true);  // small answers go out at once, not after the peer's delayed ACK
  Route();
}

CollectorServer::~CollectorServer() { Stop(); }

int CollectorServer::Bind(int port) {
  if (port == 0)
    _port = _server->bind_to_any_port("127.0.0.1");
  else
    _port = _server->bind_to_port("127.0.0.1", port) ? port : -1;
  return _port;
}

bool CollectorServer::Listen() { return _server->listen_after_bind(); }

void CollectorServer::Stop() {
  if (_server) _server->stop();
}

bool CollectorServer::IsRunning() const { return _server->is_running(); }

void CollectorServer::Route() {
  _server->Post("/ev", [this](const httplib::Request& request, httplib::Response& response) {
    const auto headers = CheckBatchHeaders(HeadersOf(request));
    if (!headers.value) {
      _print("POST /ev 400 " + headers.problem);
      return Answer(response, 400, {{"error", headers.problem}});
    }
    const auto batch = ParseBatch(request.body);
    if (!batch.value) {
      _print("POST /ev 400 " + batch.problem);
      return Answer(response, 400, {{"error", batch.problem}});
    }
    try {
      _store.AddEvents(*headers.value, *batch.value);
    } catch (const std::exception& error) {
      _print(std::string("POST /ev 500 ") + error.what());
      return Answer(response, 500, {{"error", "cannot store the batch"}});
    }
    _print("POST /ev 200 " + std::to_string(batch.value->size()) + " events (" + TypesOf(*batch.value) + ") from " +
           headers.value->appId + " " + headers.value->appVersion + " key " + headers.value->appKeyHint);
    Answer(response, 200, {{"stored", batch.value->size()}});
  });
  _server->Post("/ping", [this](const httplib::Request& request, httplib::Response& response) {
    const auto headers = CheckPingHeaders(HeadersOf(request));
    if (!headers.value) {
      _print("POST /ping 400 " + headers.problem);
      return Answer(response, 400, {{"error", headers.problem}});
    }
    try {
      _store.AddPing(*headers.value);
    } catch (const std::exception& error) {
      _print(std::string("POST /ping 500 ") + error.what());
      return Answer(response, 500, {{"error", "cannot store the ping"}});
    }
    _print("POST /ping 200 installation " + headers.value->installationId + " app " + headers.value->serverAppKey);
    Answer(response, 200, {{"stored", 1}});
  });
  _server->Get("/stats", [this](const httplib::Request&, httplib::Response& response) {
    try {
      const auto stats = _store.Stats();
      _print("GET /stats 200");
      Answer(response, 200, stats);
    } catch (const std::exception& error) {
      _print(std::string("GET /stats 500 ") + error.what());
      Answer(response, 500, {{"error", "cannot read the statistics"}});
    }
  });
  _server->set_error_handler([this](const httplib::Request& request, httplib::Response& response) {
    if (response.status == 404) {
      _print(request.method + " " + request.path + " 404");
      Answer(response, 404, {{"error", "no such endpoint"}});
    }
  });
}

}  // namespace ORV::Tools::EventCollector
