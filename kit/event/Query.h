#pragma once
// Posts one JSON text to the analytics backend through the retrying web request (15 s a try,
// 30 s in all, default retry rule) and reports the outcome: success for a 2xx answer only; a
// redirect is not followed and reports failure (status HttpError, its 3xx code).
//
//   host.StartRoutine(Query::POST(url, Event::ToJson(batch), xAppKey,
//                                 [](const QueryResult& result) { ... }));

#include <functional>
#include <memory>
#include <string>

#include "engine/core/Routine.h"
#include "engine/device/BuildProfile.h"
#include "kit/event/QueryResult.h"

namespace Engine {
class HttpRequest;
}

namespace ORV::Kit::EventKit {

class Query {
 public:
  /// Receives the outcome once; may be empty.
  using Callback = std::function<void(const QueryResult& result)>;

  /// The header naming the ids of a batch's events, in body order, separated by commas: a receiver
  /// that keeps each event once tells a batch sent again from new events of the same content.
  static constexpr const char* EventIdsHeader = "X-Event-Ids";

  /// The exchange as a routine to start on a host component. Headers, in order: Content-Type
  /// application/json, X-APP-ID, X-Device-Type, X-App-Version, X-App-Key, User-Agent
  /// ("<app id>-android-<version>"), with the application id and version of `profile`, then
  /// X-Event-Ids when `eventIds` is not empty. The last request is aborted and released before
  /// `callback` runs. Should the routine be stopped first (its host destroyed), the callback still
  /// runs once, with status Canceled.
  static Engine::Routine POST(std::string uri, std::string parameters, std::string xAppKey, Callback callback,
                              const Engine::BuildProfile& profile = Engine::BuildProfile::Default(),
                              std::string eventIds = {});

  /// The request of one try (unsent).
  static std::shared_ptr<Engine::HttpRequest> MakeRequest(const std::string& uri, const std::string& parameters,
                                                          const std::string& xAppKey,
                                                          const Engine::BuildProfile& profile);
  /// Sets the identification headers after Content-Type.
  static void AddCustomHeaders(Engine::HttpRequest& request, const std::string& xAppKey,
                               const Engine::BuildProfile& profile);
  /// "android".
  static std::string GetDeviceType() { return "android"; }
};

}  // namespace ORV::Kit::EventKit
