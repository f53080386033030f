#pragma once
// One HTTP request sent with a time limit per try, a time limit for the whole exchange, a pause
// of one second between tries and a replaceable retry rule. All times are game time.
//
//   auto wrapper = std::make_shared<WebRequestRetryWrapper>(
//       [url] { return std::make_shared<Engine::HttpRequest>("POST", url); }, nullptr,
//       WebRequestRetryWrapper::UnimportantRequestTimeout,
//       WebRequestRetryWrapper::StandardRequestTimeout);
//   co_await wrapper->SendWebRequest();   // inside a routine; keep `wrapper` alive until it ends
//   if (wrapper->requestStatus() == RequestErrorStatus::None) ... wrapper->Request()->responseText()

#include <functional>
#include <memory>

#include "engine/core/Routine.h"
#include "kit/base/network/RequestErrorStatus.h"

namespace Engine {
class HttpClient;
class HttpRequest;
}  // namespace Engine

namespace ORV::Kit::BaseKit::Network {

class WebRequestRetryWrapper;

/// Makes a new, unsent request (address, method, body and headers set) for each try.
using RequestCreator = std::function<std::shared_ptr<Engine::HttpRequest>()>;
/// Answers whether the wrapper should send another try after a failed one.
using RequestShouldRetry = std::function<bool(const WebRequestRetryWrapper& wrapper)>;

class WebRequestRetryWrapper {
 public:
  static constexpr int CrucialRequestTimeout = 60;
  static constexpr int StandardRequestTimeout = 30;
  static constexpr int UnimportantRequestTimeout = 15;
  static constexpr int MinimalWaitTimeBetweenRetries = 1;

  /// Keeps the factory and the limits (seconds of game time), installs DefaultShouldRetry when
  /// `ShoulRetryFunction` is empty and makes the first Request (unsent) at once. A null creator, or
  /// one that returns null, raises "Object is null".
  WebRequestRetryWrapper(RequestCreator creator, RequestShouldRetry ShoulRetryFunction, int timeOutByTry,
                         int totalRequestTimeout);
  /// Aborts a try that is still running (its routine must have ended or been stopped by then).
  ~WebRequestRetryWrapper();
  WebRequestRetryWrapper(const WebRequestRetryWrapper&) = delete;
  WebRequestRetryWrapper& operator=(const WebRequestRetryWrapper&) = delete;

  /// The exchange, as a routine that ends when it is over; then read requestStatus(). The wrapper
  /// must outlive the routine. Tries go through `client`, or the current runtime's HttpClient
  /// service when null. Each wrapper runs one exchange.
  Engine::Routine SendWebRequest(Engine::HttpClient* client = nullptr);
  /// Stops the exchange at its next check: the running try is aborted, the status is Canceled.
  /// Called before SendWebRequest, the exchange ends at once without sending anything.
  void Abort();

  /// The default rule on the wrapper's current request (see RetryPolicy.h).
  static bool DefaultShouldRetry(const WebRequestRetryWrapper& wrapper);

  /// True when the platform reports any network reachability.
  bool isConnectedToInternet() const;
  /// Tries sent so far; never reset.
  int currentNumberOfTry() const { return _currentNumberOfTry; }
  /// Whether the current try passed its own limit, or the exchange passed the total limit.
  bool TimedOut() const { return _timedOut; }
  /// The outcome; None until set.
  RequestErrorStatus requestStatus() const { return _requestStatus; }
  /// The request of the current try (after the end: of the last try). When the exchange ended by
  /// a time limit or offline, it has been aborted, so a late answer can never arrive.
  const std::shared_ptr<Engine::HttpRequest>& Request() const { return _request; }
  int timeOutByTry() const { return _timeOutByTry; }
  int totalRetriesTimeout() const { return _totalRetriesTimeout; }

  /// The retry rule in use.
  RequestShouldRetry ShouldRetry;

 private:
  std::shared_ptr<Engine::HttpRequest> MakeRequest();
  void StopUnfinishedRequest();

  RequestCreator _requestCreator;
  int _totalRetriesTimeout;
  int _timeOutByTry;
  double _firstRequestStartTime = 0;
  double _requestTryStartTime = 0;
  bool _explicitStop = false;
  bool _started = false;
  int _currentNumberOfTry = 0;
  bool _timedOut = false;
  RequestErrorStatus _requestStatus = RequestErrorStatus::None;
  std::shared_ptr<Engine::HttpRequest> _request;
};

}  // namespace ORV::Kit::BaseKit::Network
