/*
 * Holds one HTTP exchange and guards its life cycle: the setters accept changes until _sent is
 * set, and Finish records the outcome. Abort, Dispose and the destructor detach a running request
 * from its client before anything is marked or freed, because the client keeps a plain pointer to
 * it.
 */
#include "engine/http/HttpRequest.h"

#include <algorithm>
#include <cctype>
#include <stdexcept>

#include "engine/http/CurlLibrary.h"
#include "engine/http/HttpClient.h"

namespace Engine {
namespace {

static_assert(CURL_ERROR_SIZE <= 256, "HttpRequest::_curlError must hold curl's error buffer");

// RFC 9110 token characters: what a method or header name may be made of.
bool IsToken(std::string_view text) {
  // all_of is true for an empty range, so an empty name would otherwise pass.
  if (text.empty()) return false;
  return std::all_of(text.begin(), text.end(), [](char c) {
    auto u = static_cast<unsigned char>(c);
    return std::isalnum(u) || std::string_view("!#$%&'*+-.^_`|~").find(c) != std::string_view::npos;
  });
}

bool SameName(std::string_view a, std::string_view b) {
  return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
           return std::tolower(static_cast<unsigned char>(x)) == std::tolower(static_cast<unsigned char>(y));
         });
}

}  // namespace

HttpRequest::HttpRequest(std::string method, std::string url) : _method(std::move(method)), _url(std::move(url)) {
  // Reads the member, since the parameter has been moved from by now.
  if (!IsToken(_method)) throw std::invalid_argument("HTTP method is not a token: \"" + _method + "\"");
}

HttpRequest::~HttpRequest() {
  if (_client != nullptr) _client->Detach(*this);
  ReleaseTransfer();
}

void HttpRequest::SetHeader(std::string_view name, std::string_view value) {
  if (_sent) throw std::logic_error("HttpRequest::SetHeader after Send");
  if (!IsToken(name)) throw std::invalid_argument("HTTP header name is not a token: \"" + std::string(name) + "\"");
  // The explicit length 3 keeps the NUL in the search set; without it the view would end before
  // the NUL.
  if (value.find_first_of(std::string_view("\r\n\0", 3)) != std::string_view::npos) {
    throw std::invalid_argument("HTTP header value holds a line break or NUL: " + std::string(name));
  }
  // Setting "content-type" after "Content-Type" keeps the first spelling and position and changes
  // only the value.
  for (auto& [existing, existingValue] : _headers) {
    if (SameName(existing, name)) {
      existingValue = std::string(value);
      return;
    }
  }
  _headers.emplace_back(std::string(name), std::string(value));
}

void HttpRequest::SetBody(std::string bytes) {
  if (_sent) throw std::logic_error("HttpRequest::SetBody after Send");
  _body = std::move(bytes);
}

void HttpRequest::SetTimeoutSeconds(double seconds) {
  if (_sent) throw std::logic_error("HttpRequest::SetTimeoutSeconds after Send");
  // Negative values and NaN both fail the comparison and become 0, which means no limit.
  _timeoutSeconds = seconds > 0 ? seconds : 0;
}

void HttpRequest::SetMaximumResponseBytes(std::size_t bytes) {
  if (_sent) throw std::logic_error("HttpRequest::SetMaximumResponseBytes after Send");
  _maximumResponseBytes = bytes;
}

void HttpRequest::Abort() {
  // A finished request keeps its outcome: aborting after a 200 answer changes nothing.
  if (_done) return;
  if (_client != nullptr) _client->Detach(*this);
  _aborted = true;
  Finish(true, "Request aborted");
}

void HttpRequest::Dispose() {
  Abort();
  ReleaseTransfer();
  _disposed = true;
}

void HttpRequest::Finish(bool networkError, std::string errorText) {
  _done = true;
  _networkError = networkError;
  _errorText = std::move(errorText);
}

// Nulling each pointer lets Dispose and the destructor both call this without a double free.
void HttpRequest::ReleaseTransfer() {
  if (_easy != nullptr) {
    Curl().easy_cleanup(static_cast<CURL*>(_easy));
    _easy = nullptr;
  }
  if (_headerList != nullptr) {
    Curl().slist_free_all(_headerList);
    _headerList = nullptr;
  }
}

}  // namespace Engine
