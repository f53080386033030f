/*
 * Turns HTTP requests into calls on the event store and the store's results into JSON or HTML
 * answers. The constructor sets the limits and registers the routes; Bind must then succeed before
 * Listen serves, and Stop ends it. A post passes the rate limit first, then its key and format
 * checks where the route has them, and reaches the store last; the statistics, the figures and the
 * dashboard ask MayRead first. Each check that refuses has already written the answer, so the
 * handler just returns. Workers run handlers side by side, sharing the store, the access options,
 * the rate limiter and the printer.
 */
#include "apps/event-collector/collector/CollectorServer.h"

#include <arpa/inet.h>
#include <httplib.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <charconv>
#include <chrono>
#include <cstdint>
#include <exception>
#include <filesystem>
#include <functional>

#include "apps/event-collector/collector/Dashboard.h"
#include "apps/event-collector/collector/EventStore.h"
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

// Needs a string "event_type" in each event: operator[] on a const object does not add a missing
// name, and get raises on another type.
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
    // from_chars stops at the first character that is not part of the number, so "12x" leaves end
    // short of the text's end and is refused. A leading '+' or a space is refused as well, and a
    // value too large for 64 bits sets error.
    if (text.empty() || error != std::errc() || end != text.data() + text.size())
      return std::string("parameter ") + name + " must be an integer (epoch milliseconds)";
    (std::string(name) == "from" ? range.from : range.to) = value;
  }
  // Checked only when both ends are given; a missing parameter leaves its end of the range unset.
  // Equal ends are refused too.
  if (range.from && range.to && *range.from >= *range.to) return "parameter from must be before to";
  return "";
}

}  // namespace

// Members are initialized in the order the class declares them, and this relies on it: _rate reads
// the limits from _access, since the parameter has been moved from by then, and _server is given
// the escaping _print. Moving _access below _rate, or _print below _server, in the class would
// hand over members not yet constructed.
CollectorServer::CollectorServer(EventStore& store, LinePrinter print, double requestDeadlineSeconds,
                                 AccessOptions access)
    : _store(store),
      _access(std::move(access)),
      _rate(_access.postsPerSecond, _access.postBurst),
      // Every line may quote what a client sent (event types, headers, paths): printed escaped.
      _print([print = std::move(print)](const std::string& line) { print(PrintableText(line)); }),
      _requestDeadlineSeconds(requestDeadlineSeconds),
      _server(std::make_unique<RequestFront>(RequestFront::Options{.workers = Workers,
                                                                   .requestDeadlineSeconds = requestDeadlineSeconds,
                                                                   .writeTimeoutSeconds = IoTimeoutSeconds,
                                                                   .maximumBodyBytes = MaximumBodyBytes},
                                             _print)) {
  // An idle kept-alive connection gets the same time as a request. The cast drops fractions: 2.5
  // becomes 2 seconds.
  _server->set_keep_alive_timeout(static_cast<time_t>(requestDeadlineSeconds));
  _server->set_payload_max_length(MaximumBodyBytes);
  // Without SO_REUSEPORT (the library's default): a second collector must not share the port and
  // split the posts between two databases.
  _server->set_socket_options([](socket_t sock) {
    // SO_REUSEADDR lets a restarted collector bind while connections of the previous run are still
    // in TIME_WAIT; it does not let two listeners share the port on Linux.
    int yes = 1;
    setsockopt(sock, SOL_SOCKET, SO_REUSEADDR, &yes, sizeof yes);
  });
  Route();
}

// Listen runs on _server, which is destroyed right after this, so a thread inside Listen must have
// returned before the object goes.
CollectorServer::~CollectorServer() { Stop(); }

// Tries to bind the port and lets it go at once, so the answer holds only for that moment. Only
// "address in use" counts as taken: no socket to probe with, or a bind refused for another reason
// such as missing privileges, gives false.
bool CollectorServer::PortInUse(int port) {
  const int probe = ::socket(AF_INET, SOCK_STREAM, 0);
  if (probe < 0) return false;
  int yes = 1;
  setsockopt(probe, SOL_SOCKET, SO_REUSEADDR, &yes, sizeof yes);
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_port = htons(static_cast<std::uint16_t>(port));
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  // errno is read in the same expression as the bind, before close can change it.
  const bool inUse = ::bind(probe, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 && errno == EADDRINUSE;
  ::close(probe);
  return inUse;
}

int CollectorServer::Bind(int port) { return Bind("127.0.0.1", port); }

namespace {

// The HTTP library listens with a backlog of 5: fifty devices connecting at once overflow it, and
// the kernel drops their handshakes (a post then waits for a retransmission or fails unanswered).
// Listening again on the bound socket raises the backlog to the system's limit.
void WidenBacklog(int port) {
  // Takes the error when /proc cannot be listed: the loop then runs zero times and the library's
  // backlog stays.
  std::error_code ignored;
  for (const auto& entry : std::filesystem::directory_iterator("/proc/self/fd", ignored)) {
    int fd = -1;
    const std::string name = entry.path().filename().string();
    if (std::from_chars(name.data(), name.data() + name.size(), fd).ec != std::errc()) continue;
    // SO_ACCEPTCONN is set only on a listening socket, and getsockopt fails on a descriptor that
    // is no socket, so open files and client connections are passed over untouched.
    int listening = 0;
    socklen_t size = sizeof listening;
    if (::getsockopt(fd, SOL_SOCKET, SO_ACCEPTCONN, &listening, &size) != 0 || !listening) continue;
    sockaddr_storage address{};
    socklen_t length = sizeof address;
    if (::getsockname(fd, reinterpret_cast<sockaddr*>(&address), &length) != 0) continue;
    // The port is stored in network byte order in both address families. Other families, such as
    // Unix sockets, give -1, which cannot match because Bind calls this only with a port above 0.
    const int bound = address.ss_family == AF_INET    ? ntohs(reinterpret_cast<sockaddr_in*>(&address)->sin_port)
                      : address.ss_family == AF_INET6 ? ntohs(reinterpret_cast<sockaddr_in6*>(&address)->sin6_port)
                                                      : -1;
    if (bound == port) ::listen(fd, SOMAXCONN);
  }
}

}  // namespace

// The library reports a free port by number but a fixed one only as true or false; both end up
// here as the port or -1. port() then tells the real number after a Bind with 0.
int CollectorServer::Bind(const std::string& host, int port) {
  if (port == 0)
    _port = _server->bind_to_any_port(host);
  else
    _port = _server->bind_to_port(host, port) ? port : -1;
  // Must come after the bind, because WidenBacklog finds the socket by its port and by its already
  // listening.
  if (_port > 0) WidenBacklog(_port);
  return _port;
}

bool CollectorServer::Listen() { return _server->Listen(); }

void CollectorServer::Stop() {
  if (_server) _server->stop();
}

bool CollectorServer::IsRunning() const { return _server->is_running(); }

namespace {

// A store failure's answer: 503 while the database is out of reach (the client keeps what it
// sent and sends it again), 500 otherwise.
void AnswerStoreFailure(const std::function<void(const std::string&)>& print, httplib::Response& response,
                        const std::string& what, const std::string& failed, const char* again) {
  // Rethrows the exception the caller is handling, so that the routes share one set of handlers.
  // It must therefore be called from inside a catch block: with no exception in flight, a bare
  // throw ends the program.
  try {
    throw;
  } catch (const StoreReplacedError& error) {
    print(what + " 503 " + error.what());
    Answer(response, 503, {{"error", std::string("the database file was removed; ") + again}});
  } catch (const StoreUnavailableError& error) {
    print(what + " 503 " + error.what());
    Answer(response, 503, {{"error", std::string("the database is unavailable; ") + again}});
  } catch (const std::exception& error) {
    // The detail goes to the printed line only; the client gets the fixed text in `failed`. This
    // handler stays last because the first one that matches wins.
    print(what + " 500 " + error.what());
    Answer(response, 500, {{"error", failed}});
  }
}

const char* const kLoginPage =
    "<!doctype html><html><head><meta charset=\"utf-8\"><title>Event collector: sign in</title>"
    "<style>body{font-family:sans-serif;margin:4em auto;max-width:22em}input{width:100%;margin:.4em 0;"
    "padding:.5em}</style></head><body><h1>Event collector</h1><p>%MESSAGE%</p>"
    "<form method=\"post\" action=\"/login\"><input type=\"password\" name=\"token\" placeholder=\"read token\""
    " autofocus><input type=\"submit\" value=\"Sign in\"></form></body></html>";

// The 9 is the length of "%MESSAGE%" and has to change with it; if the page lost the placeholder,
// replace would raise std::out_of_range. The message goes into the HTML unescaped, so pass fixed
// text, as the callers here do, and not anything a client sent.
std::string LoginPage(const std::string& message) {
  std::string page = kLoginPage;
  page.replace(page.find("%MESSAGE%"), 9, message);
  return page;
}

}  // namespace

// `page` picks the form of the refusal: the sign-in form for a browser opening the dashboard, JSON
// with a WWW-Authenticate header for the data endpoints. Both carry status 401. Without a
// configured token, every request may read.
bool CollectorServer::MayRead(const httplib::Request& request, httplib::Response& response, bool page) {
  if (_access.readToken.empty()) return true;
  const std::string offered =
      OfferedReadToken(request.get_header_value("Authorization"), request.get_header_value("Cookie"));
  if (!offered.empty() && ConstantTimeEqual(offered, _access.readToken)) return true;
  _print(request.method + " " + request.path + " 401 " + (offered.empty() ? "no read token" : "wrong read token"));
  if (page) {
    response.status = 401;
    response.set_content(LoginPage("Sign in with the collector's read token."), "text/html; charset=utf-8");
  } else {
    response.set_header("WWW-Authenticate", "Bearer");
    Answer(response, 401, {{"error", "a read token is needed (Authorization: Bearer <token>)"}});
  }
  return false;
}

bool CollectorServer::WithinRate(const httplib::Request& request, httplib::Response& response) {
  if (!_rate.Limited()) return true;
  std::string client = request.remote_addr;
  // With "a, b" in the header, the text after the last comma is " b", and the client is "b". A
  // request without the header is counted under its peer address.
  if (!_access.clientAddressHeader.empty() && request.has_header(_access.clientAddressHeader)) {
    const std::string forwarded = request.get_header_value(_access.clientAddressHeader);
    const auto comma = forwarded.rfind(',');
    client = forwarded.substr(comma == std::string::npos ? 0 : comma + 1);
    // When nothing but spaces is left, find_first_not_of gives npos and the whole text is erased;
    // such requests then share the bucket of the empty name.
    client.erase(0, client.find_first_not_of(' '));
  }
  if (_rate.Allow(client)) return true;
  _print(request.method + " " + request.path + " 429 " + client + " posts past its rate");
  response.set_header("Retry-After", "1");
  Answer(response, 429, {{"error", "too many posts; send again later"}});
  return false;
}

void CollectorServer::Route() {
  // The front hands a request over only once its whole body is here, within the deadline.
  _server->Post("/ev", [this](const httplib::Request& request, httplib::Response& response) {
    // Comes before the key and format checks, so a post refused later with 401 or 400 has used up
    // a token too.
    if (!WithinRate(request, response)) return;
    // A key that is not listed stores nothing, whatever the rest of the request.
    if (!_access.appKeys.empty() && !KeyAccepted(_access.appKeys, request.get_header_value("X-App-Key"))) {
      _print("POST /ev 401 application key not accepted");
      return Answer(response, 401, {{"error", "application key not accepted"}});
    }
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
    // CollectorStore::AddEvents reads eventIds by the event's position whenever ids were sent, so
    // the two counts have to agree before the store is called.
    if (const std::string problem = CheckEventIdCount(*headers.value, batch.value->size()); !problem.empty()) {
      _print("POST /ev 400 " + problem);
      return Answer(response, 400, {{"error", problem}});
    }
    std::int64_t repeats = 0;
    try {
      // The 200 below is sent only once this has returned. An exception answers 503 or 500
      // instead, and the client can safely repeat the batch since the store drops events it
      // already has.
      repeats = _store.AddEvents(*headers.value, *batch.value);
    } catch (...) {
      return AnswerStoreFailure(_print, response, "POST /ev", "cannot store the batch", "send again");
    }
    _print("POST /ev 200 " + std::to_string(batch.value->size()) + " events (" + TypesOf(*batch.value) + ") from " +
           headers.value->appId + " " + headers.value->appVersion + " key " + headers.value->appKeyHint +
           (repeats > 0 ? ", " + std::to_string(repeats) + " repeats dropped" : ""));
    // Counts the whole batch, repeats included, so a client that sends again sees the same
    // success: 3 events with 1 already stored answer "stored": 3, and only the printed line
    // mentions the repeat.
    Answer(response, 200, {{"stored", batch.value->size()}});
  });
  _server->Post("/ping", [this](const httplib::Request& request, httplib::Response& response) {
    if (!WithinRate(request, response)) return;
    const auto headers = CheckPingHeaders(HeadersOf(request));
    if (!headers.value) {
      _print("POST /ping 400 " + headers.problem);
      return Answer(response, 400, {{"error", headers.problem}});
    }
    try {
      // Unlike events, pings have no repeat check in CollectorStore: a ping sent again adds
      // another row.
      _store.AddPing(*headers.value);
    } catch (...) {
      return AnswerStoreFailure(_print, response, "POST /ping", "cannot store the ping", "send again");
    }
    _print("POST /ping 200 installation " + headers.value->installationId + " app " + headers.value->serverAppKey);
    Answer(response, 200, {{"stored", 1}});
  });
  _server->Get("/stats", [this](const httplib::Request& request, httplib::Response& response) {
    if (!MayRead(request, response, false)) return;
    try {
      const nlohmann::ordered_json stats = _store.Stats();
      _print("GET /stats 200");
      Answer(response, 200, stats);
    } catch (...) {
      AnswerStoreFailure(_print, response, "GET /stats", "cannot read the statistics", "ask again");
    }
  });
  _server->Get("/kpis", [this](const httplib::Request& request, httplib::Response& response) {
    if (!MayRead(request, response, false)) return;
    KpiRange range;
    if (const std::string problem = RangeOf(request, range); !problem.empty()) {
      _print("GET /kpis 400 " + problem);
      return Answer(response, 400, {{"error", problem}});
    }
    try {
      const nlohmann::ordered_json kpis = _store.Kpis(range);
      _print("GET /kpis 200");
      response.set_header("Cache-Control", "no-store");
      // Text that is not valid UTF-8 is written with replacement characters; the default handling
      // would raise and cost the client the whole answer. The -1 keeps the JSON on one line.
      response.set_content(kpis.dump(-1, ' ', false, nlohmann::ordered_json::error_handler_t::replace),
                           "application/json");
    } catch (...) {
      AnswerStoreFailure(_print, response, "GET /kpis", "cannot compute the figures", "ask again");
    }
  });
  _server->Get("/", [this](const httplib::Request& request, httplib::Response& response) {
    // A browser without the token gets the sign-in form here, under the dashboard's own path.
    if (!MayRead(request, response, true)) return;
    _print("GET / 200");
    response.set_header("Cache-Control", "no-store");
    response.set_content(DashboardPage(), "text/html; charset=utf-8");
  });
  // Asks for no token, since a reader who has none yet must be able to reach the form.
  _server->Get("/login", [this](const httplib::Request&, httplib::Response& response) {
    _print("GET /login 200");
    response.set_content(LoginPage("Sign in with the collector's read token."), "text/html; charset=utf-8");
  });
  // The login form: the right token comes back as a cookie the page's own requests carry.
  _server->Post("/login", [this](const httplib::Request& request, httplib::Response& response) {
    if (!WithinRate(request, response)) return;
    const std::string offered = request.has_param("token") ? request.get_param_value("token") : "";
    // The empty-token test has to come first: with no token configured, an empty form field would
    // compare equal and be answered with an empty cookie.
    if (_access.readToken.empty() || !ConstantTimeEqual(offered, _access.readToken)) {
      _print("POST /login 401 wrong read token");
      response.status = 401;
      response.set_content(LoginPage(_access.readToken.empty() ? "This collector has no read token: reading is open."
                                                               : "That is not the read token."),
                           "text/html; charset=utf-8");
      return;
    }
    _print("POST /login 303");
    // OfferedReadToken looks for this same cookie name on later requests. HttpOnly hides it from
    // page scripts, and SameSite=Strict keeps the browser from sending it with requests that other
    // sites start. With no expiry given, it lasts for the browser session.
    response.set_header("Set-Cookie",
                        std::string(ReadCookieName) + "=" + _access.readToken + "; Path=/; HttpOnly; SameSite=Strict");
    // After a 303 the browser fetches "/" with GET, so reloading the dashboard does not post the
    // token again.
    response.set_redirect("/", 303);
  });
  // The library calls this for error statuses, including those the routes set themselves. Only 404
  // and 413 are given a body here; the 400, 401, 429, 500 and 503 answers written above pass
  // through unchanged.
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
