#include "kit/base/network/WebRequestRetryWrapper.h"

#include <stdexcept>
#include <utility>

#include "engine/core/Runtime.h"
#include "engine/core/Time.h"
#include "engine/http/HttpClient.h"
#include "engine/http/HttpRequest.h"
#include "engine/http/Reachability.h"
#include "kit/base/network/RetryPolicy.h"
#include "kit/base/utils/Precondition.h"

namespace ORV::Kit::BaseKit::Network {

using Utils::Precondition;

WebRequestRetryWrapper::WebRequestRetryWrapper(RequestCreator creator, RequestShouldRetry ShoulRetryFunction,
                                               int timeOutByTry, int totalRequestTimeout)
    : ShouldRetry(ShoulRetryFunction ? std::move(ShoulRetryFunction)
                                     : RequestShouldRetry(&WebRequestRetryWrapper::DefaultShouldRetry)),
      _requestCreator(Precondition::CheckNotNull(std::move(creator))),
      _totalRetriesTimeout(totalRequestTimeout),
      _timeOutByTry(timeOutByTry) {
  _request = MakeRequest();
}

WebRequestRetryWrapper::~WebRequestRetryWrapper() { StopUnfinishedRequest(); }

std::shared_ptr<Engine::HttpRequest> WebRequestRetryWrapper::MakeRequest() {
  return Precondition::CheckNotNull(_requestCreator(), "RequestCreator returned no request");
}

void WebRequestRetryWrapper::StopUnfinishedRequest() {
  // An unsent or finished request is left alone, so a completed answer stays readable.
  if (_request && _request->isSent() && !_request->isDone()) _request->Abort();
}

bool WebRequestRetryWrapper::isConnectedToInternet() const { return Engine::Reachability::IsReachable(); }

bool WebRequestRetryWrapper::DefaultShouldRetry(const WebRequestRetryWrapper& wrapper) {
  const Engine::HttpRequest& request = *wrapper.Request();
  return Network::DefaultShouldRetry(TryFacts{
      .done = request.isDone(),
      .networkError = request.isNetworkError(),
      .httpError = request.isHttpError(),
      .responseCode = request.responseCode(),
      .timedOut = wrapper.TimedOut(),
      .triesSent = wrapper.currentNumberOfTry(),
  });
}

void WebRequestRetryWrapper::Abort() {
  // The flag outranks every other fact in DecideAfterWait, so the aborted request is reported as
  // Canceled and not as a network error.
  _explicitStop = true;
  if (_request) _request->Abort();
  _requestStatus = RequestErrorStatus::Canceled;
}

Engine::Routine WebRequestRetryWrapper::SendWebRequest(Engine::HttpClient* client) {
  if (_started) throw std::logic_error("WebRequestRetryWrapper runs one exchange; make a new one");
  // Set before the abort check, so a wrapper canceled early cannot be started later either.
  _started = true;
  _timedOut = false;
  // Aborted before it started: the first request is already aborted and cannot be sent.
  if (_explicitStop) {
    _requestStatus = RequestErrorStatus::Canceled;
    co_return;
  }
  // Set once, outside the loop: the total limit covers all tries and the pauses between them. With
  // 15 s per try and 30 s in total, a first try that hangs ends at 15, the second starts at 16 and
  // is cut off at 30, after 14 s.
  _firstRequestStartTime = Engine::Time::time();
  for (;;) {
    _requestTryStartTime = Engine::Time::time();
    Engine::HttpClient& http = client ? *client : Engine::Runtime::Current().Service<Engine::HttpClient>();
    http.Send(*_request);
    ++_currentNumberOfTry;

    // Reachability is asked only when a wait ends, not on every frame of it.
    auto facts = [this](bool askReachability) {
      return WaitEndFacts{
          .explicitStop = _explicitStop,
          .reachable = askReachability ? isConnectedToInternet() : true,
          .now = Engine::Time::time(),
          .exchangeStart = _firstRequestStartTime,
          .tryStart = _requestTryStartTime,
          .timeOutByTry = _timeOutByTry,
          .totalTimeout = _totalRetriesTimeout,
          .networkError = _request->isNetworkError(),
          .httpError = _request->isHttpError(),
      };
    };
    while (KeepWaiting(facts(false), _request->isDone())) co_await Engine::NextFrame{};

    // One snapshot serves both the verdict and the timed-out flag below, so the two cannot
    // disagree about the time.
    const WaitEndFacts ended = facts(true);
    switch (DecideAfterWait(ended)) {
      case TryVerdict::Canceled:
        _requestStatus = RequestErrorStatus::Canceled;
        co_return;
      case TryVerdict::NoInternet:
        _requestStatus = RequestErrorStatus::NoInternetConnection;
        StopUnfinishedRequest();
        co_return;
      case TryVerdict::TotalTimeOut:
        _requestStatus = RequestErrorStatus::TimeOut;
        _timedOut = true;
        // Nobody waits for this try any more: a late answer must not arrive after the exchange
        // was reported as failed, and the transfer must not hold its socket for good.
        StopUnfinishedRequest();
        co_return;
      case TryVerdict::Succeeded:
        _timedOut = false;
        _requestStatus = RequestErrorStatus::None;
        co_return;
      case TryVerdict::AskRetryRule:
        break;
    }
    // Must be set before the rule is asked, since DefaultShouldRetry reads it through TimedOut().
    _timedOut = TryTimedOut(ended);

    // Under the default rule a 503 goes on to another try, while a 404 ends here as HttpError.
    if (!ShouldRetry(*this)) {
      _requestStatus = FinalFailureStatus(TryFacts{
          .done = _request->isDone(),
          .networkError = _request->isNetworkError(),
          .httpError = _request->isHttpError(),
          .responseCode = _request->responseCode(),
          .timedOut = _timedOut,
          .triesSent = _currentNumberOfTry,
      });
      // A try that ran out of time may still be running; it is stopped only after the status above
      // was taken from its own flags.
      StopUnfinishedRequest();
      co_return;
    }

    co_await Engine::WaitForSeconds{PauseBeforeTry(_currentNumberOfTry + 1)};
    // Abort may have been called during the pause, when no wait loop was watching the flag.
    if (_explicitStop) {
      _requestStatus = RequestErrorStatus::Canceled;
      co_return;
    }
    // The failed request stays in place through the pause, so Request() still shows it until the
    // next one is due.
    _request->Dispose();
    _request = MakeRequest();
    _timedOut = false;
  }
}

}  // namespace ORV::Kit::BaseKit::Network
