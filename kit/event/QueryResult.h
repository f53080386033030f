#pragma once
// The outcome of one event query.

#include <cstdint>
#include <optional>
#include <string>

#include "kit/base/network/RequestErrorStatus.h"

namespace ORV::Kit::EventKit {

class QueryResult {
 public:
  using RequestErrorStatus = BaseKit::Network::RequestErrorStatus;

  /// `resultString` becomes ResponseString on success, ErrorString on failure; the other is null.
  QueryResult(bool isSuccess, std::optional<std::string> resultString,
              RequestErrorStatus status = RequestErrorStatus::None, std::int64_t responseCode = 0);

  bool IsSuccess() const { return _isSuccess; }
  /// The response body; set only on success.
  const std::optional<std::string>& ResponseString() const { return _responseString; }
  /// The HTTP client's error text (or the status name when the client has none); set only on
  /// failure.
  const std::optional<std::string>& ErrorString() const { return _errorString; }
  /// How the exchange ended, as the retry wrapper reports it (TimeOut, NoInternetConnection, ...).
  RequestErrorStatus Status() const { return _status; }
  /// The status code of the last answer, e.g. 200; 0 when none arrived.
  std::int64_t ResponseCode() const { return _responseCode; }

 private:
  bool _isSuccess;
  std::optional<std::string> _responseString;
  std::optional<std::string> _errorString;
  RequestErrorStatus _status;
  std::int64_t _responseCode;
};

}  // namespace ORV::Kit::EventKit
