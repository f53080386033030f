#include "kit/event/QueryResult.h"

#include <utility>

namespace ORV::Kit::EventKit {

QueryResult::QueryResult(bool isSuccess, std::optional<std::string> resultString, RequestErrorStatus status,
                         std::int64_t responseCode)
    : _isSuccess(isSuccess), _status(status), _responseCode(responseCode) {
  (isSuccess ? _responseString : _errorString) = std::move(resultString);
}

}  // namespace ORV::Kit::EventKit
