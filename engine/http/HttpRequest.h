#pragma once
// One HTTP exchange: what to send, and once it is done, what came back. The caller owns the object
// (a unique_ptr or shared_ptr, say) and sends it through an HttpClient; destroying, aborting or
// disposing of it while the transfer runs is safe at any time.
//
//   auto request = std::make_unique<Engine::HttpRequest>("POST", "http://127.0.0.1:8080/events");
//   request->SetHeader("Content-Type", "application/json");
//   request->SetBody(R"({"events":[]})");
//   client.Send(*request);
//   ... each frame: if (request->isDone()) read request->responseCode(), responseText() ...

#include <cstdint>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

struct curl_slist;

namespace Engine {

class HttpClient;
struct HttpTransferCallbacks;

/// Request headers in the order they are sent.
using HttpHeaders = std::vector<std::pair<std::string, std::string>>;

class HttpRequest {
 public:
  /// A request not yet sent. `method` is "GET", "POST", "PUT", "DELETE", "PATCH", "HEAD", ...
  HttpRequest(std::string method, std::string url);
  /// Aborts the transfer if it is still running.
  ~HttpRequest();
  HttpRequest(const HttpRequest&) = delete;
  HttpRequest& operator=(const HttpRequest&) = delete;

  // What to send (only before Send; raise std::logic_error afterwards).

  /// Sets a header: replaces the value of a header of that name (case-insensitive) in its place, or
  /// appends a new one. Raises std::invalid_argument for a name that is not an HTTP token or a value
  /// holding a line break or NUL (they would inject headers).
  void SetHeader(std::string_view name, std::string_view value);
  /// The body bytes; sent as given, with a Content-Length. Empty: no body (a bodiless POST too).
  void SetBody(std::string bytes);
  /// Ends the transfer with a network error after this many wall-clock seconds; 0 (default) = none.
  void SetTimeoutSeconds(double seconds);
  /// Largest response body kept; a longer one ends the transfer with a network error. Default 64 MiB.
  void SetMaximumResponseBytes(std::size_t bytes);

  const std::string& method() const { return _method; }
  const std::string& url() const { return _url; }
  const HttpHeaders& headers() const { return _headers; }
  const std::string& body() const { return _body; }

  // State and outcome.

  /// True once Send was called (a sent request cannot be sent again).
  bool isSent() const { return _sent; }
  /// True once the transfer has ended, one way or another (answer, failure, abort, dispose).
  bool isDone() const { return _done; }
  /// The transfer ended without a usable response: name resolution, connection or transfer failure,
  /// time limit, or an abort.
  bool isNetworkError() const { return _networkError; }
  /// A response arrived with a status code of 400 or more. (A redirect is not followed: its 3xx
  /// is the response.)
  bool isHttpError() const { return _done && !_networkError && _responseCode >= 400; }
  /// Ended by Abort, Dispose, destruction of the client, or Abort before it was sent.
  bool isAborted() const { return _aborted; }
  /// The status code of the last response, e.g. 200; 0 when none arrived.
  std::int64_t responseCode() const { return _responseCode; }
  /// The whole response body as received (bytes, usually UTF-8 text).
  const std::string& responseText() const { return _responseText; }
  /// Why it failed: the client's message for a network error ("Couldn't connect to server: ..."),
  /// the status line for an HTTP error ("HTTP/1.1 500 Internal Server Error"); empty on success.
  const std::string& errorText() const { return _errorText; }

  /// Stops the transfer if it runs: the request is done with a network error "Request aborted".
  /// Before Send it marks the request done and aborted, so it is never sent. Idempotent.
  void Abort();
  /// Aborts if running and releases the transfer's resources; the outcome stays readable.
  void Dispose();
  bool isDisposed() const { return _disposed; }

 private:
  friend class HttpClient;
  friend struct HttpTransferCallbacks;

  void Finish(bool networkError, std::string errorText);
  void ReleaseTransfer();

  std::string _method;
  std::string _url;
  HttpHeaders _headers;
  std::string _body;
  double _timeoutSeconds = 0;
  std::size_t _maximumResponseBytes = 64u << 20;

  bool _sent = false;
  bool _done = false;
  bool _networkError = false;
  bool _aborted = false;
  bool _disposed = false;
  std::int64_t _responseCode = 0;
  std::string _responseText;
  std::string _errorText;
  std::string _statusLine;
  bool _responseTooLarge = false;

  // The running transfer (owned by the client while in flight).
  HttpClient* _client = nullptr;
  void* _easy = nullptr;
  curl_slist* _headerList = nullptr;
  char _curlError[256] = {};
};

}  // namespace Engine
