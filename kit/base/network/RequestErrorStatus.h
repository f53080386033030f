#pragma once
// How an HTTP exchange ended. Exchanges never raise errors: their outcome is one of these values.

namespace ORV::Kit::BaseKit::Network {

enum class RequestErrorStatus {
  None = 0,                  // the last try completed without a network or HTTP error
  HttpError = 1,             // the last try got a status of 400 or more and no retry followed
  NetWorkError = 2,          // the last try failed at network level and no retry followed
  TimeOut = 3,               // the whole-exchange limit passed, or the last try ran out of its own
  NoInternetConnection = 4,  // the device reported no network reachability when a try ended
  Canceled = 5,              // Abort was called
};

/// "None", "HttpError", "NetWorkError", "TimeOut", "NoInternetConnection" or "Canceled".
const char* ToString(RequestErrorStatus status);

}  // namespace ORV::Kit::BaseKit::Network
