/*
 * Names each outcome of an HTTP exchange with a static string that the caller need not free.
 */
#include "kit/base/network/RequestErrorStatus.h"

namespace ORV::Kit::BaseKit::Network {

const char* ToString(RequestErrorStatus status) {
  switch (status) {
    case RequestErrorStatus::None:
      return "None";
    case RequestErrorStatus::HttpError:
      return "HttpError";
    case RequestErrorStatus::NetWorkError:
      return "NetWorkError";
    case RequestErrorStatus::TimeOut:
      return "TimeOut";
    case RequestErrorStatus::NoInternetConnection:
      return "NoInternetConnection";
    case RequestErrorStatus::Canceled:
      return "Canceled";
  }
  // Only a number cast from outside the enumerators, such as 6, gets here, and it still yields a
  // printable text.
  return "Unknown";
}

}  // namespace ORV::Kit::BaseKit::Network
