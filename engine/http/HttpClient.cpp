#include "engine/http/HttpClient.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <stdexcept>
#include <string>

#include "engine/core/Runtime.h"
#include "engine/http/CurlLibrary.h"
#include "engine/http/HttpRequest.h"
#include "engine/log/Log.h"

namespace Engine {
namespace {

bool HasHeader(const HttpHeaders& headers, std::string_view name) {
  return std::any_of(headers.begin(), headers.end(), [&](const auto& header) {
    const std::string& n = header.first;
    return n.size() == name.size() && std::equal(n.begin(), n.end(), name.begin(), [](char a, char b) {
             return std::tolower(static_cast<unsigned char>(a)) == std::tolower(static_cast<unsigned char>(b));
           });
  });
}

std::string TrimLineEnd(const char* data, std::size_t size) {
  std::string line(data, size);
  while (!line.empty() && (line.back() == '\r' || line.back() == '\n')) line.pop_back();
  return line;
}

}  // namespace

// Transfer callbacks, reached through the request pointer given to curl.
struct HttpTransferCallbacks {
  static std::size_t Write(char* data, std::size_t size, std::size_t count, void* user) {
    auto& request = *static_cast<HttpRequest*>(user);
    std::size_t bytes = size * count;
    if (request._responseText.size() + bytes > request._maximumResponseBytes) {
      request._responseTooLarge = true;
      return 0;  // curl ends the transfer with a write error
    }
    request._responseText.append(data, bytes);
    return bytes;
  }

  // Keeps the status line of the latest response (a redirect or "100 Continue" starts a new one).
  static std::size_t Header(char* data, std::size_t size, std::size_t count, void* user) {
    auto& request = *static_cast<HttpRequest*>(user);
    std::size_t bytes = size * count;
    if (bytes >= 5 && std::string_view(data, 5) == "HTTP/") request._statusLine = TrimLineEnd(data, bytes);
    return bytes;
  }
};

HttpClient::HttpClient() {
  std::string error;
  if (LoadCurl(error) == nullptr) {
    // The game goes on without the network: every transfer ends at once with this error.
    _unavailable = "HTTP is unavailable (" + error + ")";
    Log::Error("HTTP client: " + _unavailable);
    return;
  }
  _multi = Curl().multi_init();
  if (_multi == nullptr) throw std::runtime_error("curl_multi_init failed");
}

HttpClient::HttpClient(Runtime& runtime) : HttpClient() {
  _runtime = &runtime;
  _poll = runtime.AddSystem(FrameSystem::HttpTransfers, [this] { Poll(); });
  _hold = runtime.AddRealTimeHold([this] { return InFlightCount() > 0; },
                                  [this](double seconds) { return WaitForAnswer(seconds); });
}

HttpClient::~HttpClient() {
  _poll.Disconnect();
  _hold.Disconnect();
  // Copy: Abort detaches each request from _inFlight.
  std::vector<HttpRequest*> running = _inFlight;
  for (HttpRequest* request : running) request->Abort();
  if (_multi != nullptr) Curl().multi_cleanup(static_cast<CURLM*>(_multi));
}

void HttpClient::Send(HttpRequest& request) {
  if (request._sent) throw std::logic_error("HttpRequest already sent: " + request._url);
  if (request._done || request._disposed)
    throw std::logic_error("HttpRequest aborted or disposed before Send: " + request._url);
  request._sent = true;
  if (_multi == nullptr) {
    request.Finish(true, _unavailable);
    return;
  }
  CURL* easy = Curl().easy_init();
  if (easy == nullptr) {
    request.Finish(true, "Could not create a transfer");
    return;
  }
  request._easy = easy;
  Configure(request);
  CURLMcode added = Curl().multi_add_handle(static_cast<CURLM*>(_multi), easy);
  if (added != CURLM_OK) {
    request.ReleaseTransfer();
    request.Finish(true, std::string("Could not start the transfer: ") + Curl().multi_strerror(added));
    return;
  }
  request._client = this;
  _inFlight.push_back(&request);
}

void HttpClient::Configure(HttpRequest& request) {
  const CurlLibrary& curl = Curl();
  CURL* easy = static_cast<CURL*>(request._easy);
  curl.easy_setopt(easy, CURLOPT_PRIVATE, &request);
  curl.easy_setopt(easy, CURLOPT_URL, request._url.c_str());
  curl.easy_setopt(easy, CURLOPT_NOSIGNAL, 1L);
  curl.easy_setopt(easy, CURLOPT_PROTOCOLS_STR, "http,https");
  // A redirect is the answer, never followed: curl would re-send a POST as a bodiless GET, replay
  // the caller's headers (application keys) to the new origin and let https fall to plain http.
  curl.easy_setopt(easy, CURLOPT_FOLLOWLOCATION, 0L);
  // Peers are always verified against the system's CA bundle (libcurl's built-in default path).
  curl.easy_setopt(easy, CURLOPT_SSL_VERIFYPEER, 1L);
  curl.easy_setopt(easy, CURLOPT_SSL_VERIFYHOST, 2L);
  curl.easy_setopt(easy, CURLOPT_ERRORBUFFER, request._curlError);
  curl.easy_setopt(easy, CURLOPT_WRITEFUNCTION, &HttpTransferCallbacks::Write);
  curl.easy_setopt(easy, CURLOPT_WRITEDATA, &request);
  curl.easy_setopt(easy, CURLOPT_HEADERFUNCTION, &HttpTransferCallbacks::Header);
  curl.easy_setopt(easy, CURLOPT_HEADERDATA, &request);
  if (request._timeoutSeconds > 0) {
    double milliseconds = std::min(request._timeoutSeconds * 1000.0 + 0.5, 2.0e9);
    curl.easy_setopt(easy, CURLOPT_TIMEOUT_MS, static_cast<long>(milliseconds));
  }

  const std::string& method = request._method;
  bool sendsBody = method == "POST" || !request._body.empty();
  if (method == "HEAD") {
    curl.easy_setopt(easy, CURLOPT_NOBODY, 1L);
  } else if (sendsBody) {
    curl.easy_setopt(easy, CURLOPT_POST, 1L);
    // The size goes first so that the copy takes exactly these bytes (NULs included).
    curl.easy_setopt(easy, CURLOPT_POSTFIELDSIZE_LARGE, static_cast<curl_off_t>(request._body.size()));
    curl.easy_setopt(easy, CURLOPT_COPYPOSTFIELDS, request._body.data());
    if (method != "POST") curl.easy_setopt(easy, CURLOPT_CUSTOMREQUEST, method.c_str());
  } else if (method != "GET") {
    curl.easy_setopt(easy, CURLOPT_CUSTOMREQUEST, method.c_str());
  }

  // The caller's headers, in the caller's order. "Name;" is curl's spelling of an empty value.
  curl_slist* list = nullptr;
  auto append = [&](const std::string& line) {
    curl_slist* grown = curl.slist_append(list, line.c_str());
    if (grown != nullptr) list = grown;
  };
  for (const auto& [name, value] : request._headers) append(value.empty() ? name + ";" : name + ": " + value);
  // "Name:" removes a header curl would add on its own: no form content type the caller did not
  // ask for, and no "Expect: 100-continue" round trip before large bodies.
  if (sendsBody && !HasHeader(request._headers, "Content-Type")) append("Content-Type:");
  if (!HasHeader(request._headers, "Expect")) append("Expect:");
  request._headerList = list;
  curl.easy_setopt(easy, CURLOPT_HTTPHEADER, list);
}

void HttpClient::Poll() {
  if (_inFlight.empty()) return;
  auto* multi = static_cast<CURLM*>(_multi);
  int running = 0;
  CURLMcode performed = Curl().multi_perform(multi, &running);
  if (performed != CURLM_OK) Log::Warning(std::string("HTTP client: ") + Curl().multi_strerror(performed));
  int queued = 0;
  while (CURLMsg* message = Curl().multi_info_read(multi, &queued)) {
    if (message->msg != CURLMSG_DONE) continue;
    // The result must be read before the handle leaves the multi: removal invalidates the message.
    CURL* easy = message->easy_handle;
    auto result = static_cast<int>(message->data.result);
    HttpRequest* request = nullptr;
    Curl().easy_getinfo(easy, CURLINFO_PRIVATE, &request);
    if (request == nullptr) continue;
    Complete(*request, result);
  }
}

bool HttpClient::WaitForAnswer(double seconds) {
  if (_inFlight.empty()) return true;
  auto* multi = static_cast<CURLM*>(_multi);
  // A transfer that has ended no longer counts as running, though Poll has not finished it yet.
  auto ended = [&] {
    int running = 0;
    if (Curl().multi_perform(multi, &running) != CURLM_OK) return true;  // let Poll report it
    return running < static_cast<int>(_inFlight.size());
  };
  if (ended()) return true;
  const double milliseconds = std::clamp(std::ceil(seconds * 1000.0), 0.0, 1.0e6);
  if (milliseconds <= 0) return false;
  Curl().multi_poll(multi, nullptr, 0, static_cast<int>(milliseconds), nullptr);
  return ended();
}

void HttpClient::Complete(HttpRequest& request, int curlResult) {
  auto* easy = static_cast<CURL*>(request._easy);
  long code = 0;
  Curl().easy_getinfo(easy, CURLINFO_RESPONSE_CODE, &code);
  request._responseCode = code;
  auto result = static_cast<CURLcode>(curlResult);
  std::string error;
  bool networkError = result != CURLE_OK;
  if (networkError) {
    if (request._responseTooLarge) {
      error = "Response larger than " + std::to_string(request._maximumResponseBytes) + " bytes";
    } else {
      error = Curl().easy_strerror(result);
      if (request._curlError[0] != '\0') error += std::string(": ") + request._curlError;
    }
  } else if (code >= 400) {
    error = request._statusLine.empty() ? "HTTP " + std::to_string(code) : request._statusLine;
  }
  Detach(request);
  request.Finish(networkError, std::move(error));
}

void HttpClient::Detach(HttpRequest& request) {
  if (request._easy != nullptr)
    Curl().multi_remove_handle(static_cast<CURLM*>(_multi), static_cast<CURL*>(request._easy));
  _inFlight.erase(std::remove(_inFlight.begin(), _inFlight.end(), &request), _inFlight.end());
  request._client = nullptr;
  request.ReleaseTransfer();
}

}  // namespace Engine
