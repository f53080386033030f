#include "kit/event/Query.h"

#include <exception>
#include <utility>

#include "engine/http/HttpRequest.h"
#include "engine/log/Log.h"
#include "kit/base/network/WebRequestRetryWrapper.h"

namespace ORV::Kit::EventKit {
namespace {

using BaseKit::Network::RequestErrorStatus;
using BaseKit::Network::WebRequestRetryWrapper;

// Calls back exactly once: with the real outcome, or with Canceled when the routine is destroyed
// before it got one, so the caller never waits for an answer that cannot come.
class ReportOnce {
 public:
  explicit ReportOnce(Query::Callback callback) : _callback(std::move(callback)) {}
  ~ReportOnce() {
    if (_callback) Report(QueryResult(false, "Query stopped before it ended", RequestErrorStatus::Canceled));
  }
  ReportOnce(const ReportOnce&) = delete;
  ReportOnce& operator=(const ReportOnce&) = delete;

  void Report(const QueryResult& result) {
    Query::Callback callback = std::exchange(_callback, nullptr);
    if (!callback) return;
    try {
      callback(result);
    } catch (const std::exception& error) {
      Engine::Log::Error(std::string("Event query callback failed: ") + error.what());
    }
  }

 private:
  Query::Callback _callback;
};

QueryResult Interpret(const WebRequestRetryWrapper& wrapper) {
  const Engine::HttpRequest& request = *wrapper.Request();
  const RequestErrorStatus status = wrapper.requestStatus();
  // An answer without error is in hand even when the device reported no network (or the total
  // limit passed) in the frame it came: the backend has the body, and calling it a failure would
  // only have the caller send it again.
  const bool answered =
      request.isDone() && !request.isNetworkError() && !request.isHttpError() && request.responseCode() > 0;
  const std::int64_t code = request.responseCode();
  if (answered && code >= 200 && code < 300)
    return QueryResult(true, request.responseText(), RequestErrorStatus::None, code);
  // The client does not follow redirects, so a 3xx means the body went nowhere: a failure, not a
  // refusal, so the caller keeps what it sent.
  if (answered && code >= 300 && code < 400) {
    const std::string status = request.errorText().empty() ? "HTTP " + std::to_string(code) : request.errorText();
    return QueryResult(false, status + " (redirect not followed)", RequestErrorStatus::HttpError, code);
  }
  if (request.isNetworkError() || request.isHttpError() || status != RequestErrorStatus::None) {
    // An exchange ended by a time limit, lack of network or cancellation may leave the request
    // without an error text of its own; the status then says what happened.
    std::string error = request.errorText().empty() ? BaseKit::Network::ToString(status) : request.errorText();
    return QueryResult(false, std::move(error),
                       status == RequestErrorStatus::None ? RequestErrorStatus::NetWorkError : status,
                       request.responseCode());
  }
  return QueryResult(true, request.responseText(), status, request.responseCode());
}

}  // namespace

Engine::Routine Query::POST(std::string uri, std::string parameters, std::string xAppKey, Callback callback,
                            const Engine::BuildProfile& profile, std::string eventIds) {
  ReportOnce report(std::move(callback));
  auto wrapper = std::make_shared<WebRequestRetryWrapper>(
      [uri = std::move(uri), parameters = std::move(parameters), xAppKey = std::move(xAppKey), profile,
       eventIds = std::move(eventIds)] {
        auto request = MakeRequest(uri, parameters, xAppKey, profile);
        if (!eventIds.empty()) request->SetHeader(EventIdsHeader, eventIds);
        return request;
      },
      nullptr, WebRequestRetryWrapper::UnimportantRequestTimeout, WebRequestRetryWrapper::StandardRequestTimeout);
  co_await wrapper->SendWebRequest();
  QueryResult result = Interpret(*wrapper);
  // Nothing reads the request after this; a late answer must not arrive, nor its socket linger.
  wrapper->Request()->Abort();
  wrapper->Request()->Dispose();
  report.Report(result);
}

std::shared_ptr<Engine::HttpRequest> Query::MakeRequest(const std::string& uri, const std::string& parameters,
                                                        const std::string& xAppKey,
                                                        const Engine::BuildProfile& profile) {
  auto request = std::make_shared<Engine::HttpRequest>("POST", uri);
  request->SetBody(parameters);
  request->SetHeader("Content-Type", "application/json");
  AddCustomHeaders(*request, xAppKey, profile);
  return request;
}

void Query::AddCustomHeaders(Engine::HttpRequest& request, const std::string& xAppKey,
                             const Engine::BuildProfile& profile) {
  request.SetHeader("X-APP-ID", profile.applicationId);
  request.SetHeader("X-Device-Type", GetDeviceType());
  request.SetHeader("X-App-Version", profile.applicationVersion);
  request.SetHeader("X-App-Key", xAppKey);
  request.SetHeader("User-Agent", profile.applicationId + "-" + GetDeviceType() + "-" + profile.applicationVersion);
}

}  // namespace ORV::Kit::EventKit
