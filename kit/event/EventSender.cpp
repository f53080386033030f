#include "kit/event/EventSender.h"

#include <chrono>
#include <exception>
#include <stdexcept>
#include <utility>

#include "engine/core/Application.h"
#include "engine/core/Component.h"
#include "engine/core/Runtime.h"
#include "engine/files/Files.h"
#include "engine/http/Reachability.h"
#include "engine/log/Log.h"
#include "engine/sdk/AttributionSdk.h"
#include "kit/base/utils/Precondition.h"
#include "kit/event/AdvertisingIdUtils.h"
#include "kit/event/Query.h"

namespace ORV::Kit::EventKit {
namespace {

using BaseKit::Network::RequestErrorStatus;
using BaseKit::Utils::Precondition;

std::int64_t MillisecondsSinceEpoch() {
  using namespace std::chrono;
  return duration_cast<milliseconds>(system_clock::now().time_since_epoch()).count();
}

// A refusal is final: sending the same body again would be refused again.
bool IsRefusal(const QueryResult& result) {
  const std::int64_t code = result.ResponseCode();
  return result.Status() == RequestErrorStatus::HttpError && code >= 400 && code < 500 && code != 408 && code != 429;
}

bool IsDelivered(const QueryResult& result) {
  return result.IsSuccess() && result.ResponseCode() >= 200 && result.ResponseCode() < 300;
}

}  // namespace

EventSender::EventSender(Engine::Component* host, std::shared_ptr<BaseKit::Devices::DeviceManager> deviceManager,
                         Engine::Sdk::AttributionSdk* attributionSdk, const Engine::BuildProfile& profile)
    : _host(Precondition::CheckNotNull(host)),
      _deviceManager(Precondition::CheckNotNull(std::move(deviceManager))),
      _attributionSdk(attributionSdk ? attributionSdk
                                     : &Engine::Runtime::Current().Service<Engine::Sdk::AttributionSdk>()),
      _profile(profile) {}

EventSender::~EventSender() {
  _quitListener.Disconnect();
}

void EventSender::Initialize(std::shared_ptr<BaseKit::InstallationIdProvider> installationIdProvider, bool prod,
                             bool wwConfig, std::optional<std::string> attributionDevKey_, std::string eventUrl_,
                             std::string xAppKey_, std::string iOSAppId) {
  if (_initialized) throw std::logic_error("Initialize can't be called twice");
  _installationIdProvider = Precondition::CheckNotNull(std::move(installationIdProvider));
  attributionDevKey = attributionDevKey_.value_or("");
  eventUrl = std::move(eventUrl_);
  xAppKey = std::move(xAppKey_);
  _iOSAppId = std::move(iOSAppId);
  _prod = prod;
  _wwConfig = wwConfig;

  _eventStorage = std::make_unique<EventStorage>();
  try {
    _persistedEvents = _eventStorage->GetSavedEvents();
  } catch (const std::exception& error) {
    // Neither readable nor movable aside: keep going with an empty store rather than never start.
    Engine::Log::Error(std::string("Offline event store could not be read: ") + error.what());
    _persistedEvents.clear();
  }
  TrimStore();
  _pendingEvents.clear();

  _attributionSdk->SetDebugLog(false);
  if (_profile.applicationId.empty())
    throw std::invalid_argument("Attribution app id is missing: the build has no application identifier");
  if (attributionDevKey.empty()) throw std::invalid_argument("Attribution developer key is missing");
  _attributionSdk->Initialize(attributionDevKey, "");
  _attributionSdk->SetCustomerUserId(_installationIdProvider->GetInstallationId());
  _attributionSdk->Start();

  if (!_prod) Engine::Log::Info("Game Event Sender URL: " + eventUrl);
  _initialized = true;
  _quitListener = Engine::Application::AddQuitListener([this] { PersistUnsentEvents(); });

  _advertisingIdAnswer = AdvertisingIdUtils::GetAsyncAdvertisingId(
      [this](const std::optional<std::string>& advertisingId) {
        try {
          SendEvent("advertising_id", advertisingId);
        } catch (const std::exception& error) {
          Engine::Log::Warning(std::string("No advertising_id event sent: ") + error.what());
        }
      },
      _deviceManager.get());
}

void EventSender::EnableTrackingTransparency(bool enabled) {
  Engine::Log::Warning(enabled ? "ATT is currently only supported on iOs"
                               : "App Tracking Transparency isn't desired, make sure this is normal");
}

void EventSender::CheckInitialized() const {
  if (!_initialized) throw std::logic_error(NotInitializedMessage);
}

std::string EventSender::InstallationId() const {
  return _installationIdProvider ? _installationIdProvider->GetInstallationId() : std::string();
}

std::size_t EventSender::InFlightCount() const {
  std::size_t count = 0;
  for (const auto& [id, batch] : _inFlightBatches) count += batch.size();
  return count;
}

void EventSender::AddInterceptor(std::shared_ptr<EventInterceptor> interceptor) {
  CheckInitialized();
  Precondition::CheckNotNull(interceptor);
  for (const auto& known : _interceptors)
    if (known == interceptor) return;
  _interceptors.push_back(std::move(interceptor));
}

void EventSender::SendEvent(const std::optional<std::string>& eventType, const std::optional<std::string>& eventValue) {
  CheckInitialized();
  Event::Builder builder(eventType, eventValue);
  ++_counters.accepted;
  const bool online = Engine::Reachability::IsReachable();
  Enrich(builder, online);
  try {
    for (const auto& interceptor : _interceptors) interceptor->Intercept(builder);
  } catch (...) {
    ++_counters.droppedInterceptorError;
    throw;
  }
  Event event = builder.Build();
  if (online) {
    _pendingEvents.push_back(std::move(event));
    ScheduleSendJob();
  } else {
    ++_counters.storedOffline;
    Persist(std::move(event));
  }
}

void EventSender::Enrich(Event::Builder& builder, bool online) const {
  builder.Put("installation_id", _installationIdProvider->GetInstallationId())
      .Put("local_ts_millis", EventValue(MillisecondsSinceEpoch()))
      .Put("online", EventValue(online))
      .Put("vendor_id", VendorId)
      .Put("apps_flyer_id", _attributionSdk->GetDeviceId())
      .Put("os_version", _deviceManager->GetDeviceVersion());
}

void EventSender::Persist(Event event) {
  if (static_cast<int>(_persistedEvents.size()) >= MaximumNumberOfEventsPersisted) {
    _persistedEvents.erase(_persistedEvents.begin());
    ++_counters.droppedStoreFull;
  }
  _persistedEvents.push_back(std::move(event));
  SaveStore();
}

void EventSender::TrimStore() {
  const auto excess = static_cast<std::ptrdiff_t>(_persistedEvents.size()) - MaximumNumberOfEventsPersisted;
  if (excess <= 0) return;
  _persistedEvents.erase(_persistedEvents.begin(), _persistedEvents.begin() + excess);
  _counters.droppedStoreFull += excess;
}

void EventSender::SaveStore() {
  try {
    _eventStorage->SaveEvents(_persistedEvents);
  } catch (const std::exception& error) {
    // The events stay in memory and are written with the next save.
    Engine::Log::Error(std::string("Offline event store could not be saved: ") + error.what());
  }
}

void EventSender::ScheduleSendJob() {
  _sendJob.Stop();
  Engine::Component* host = _host.Get();
  if (!host || !host->gameObject().activeInHierarchy()) {
    // Nothing can run the send job: keep the events on disk instead of in memory only.
    Engine::Log::Warning("Event sender has no active host to send from; events go to the offline store");
    for (Event& event : _pendingEvents) Persist(std::move(event));
    _counters.returnedToStore += static_cast<std::int64_t>(_pendingEvents.size());
    _pendingEvents.clear();
    return;
  }
  _sendJob = host->StartRoutine(SendJob());
}

Engine::Routine EventSender::SendJob() {
  co_await Engine::WaitForSeconds{SendJobDebounceTime};
  _sendJob.Release();  // no longer scheduled: what follows runs to its end now
  // Offline now: the pending events wait in memory for the next batch built while online.
  if (!Engine::Reachability::IsReachable()) co_return;

  std::vector<Event> batch = std::move(_pendingEvents);
  _pendingEvents.clear();
  if (!_persistedEvents.empty()) {
    for (Event& event : _persistedEvents) batch.push_back(std::move(event));
    _persistedEvents.clear();
    SaveStore();
  }
  if (batch.empty()) co_return;

  std::string json = Event::ToJson(batch);
  const int batchId = _nextBatchId++;
  _inFlightBatches.emplace(batchId, std::move(batch));
  // The answer reaches this sender through a connection it holds, so that a post still in flight
  // when the sender is destroyed answers nobody.
  auto answer = std::make_shared<Engine::Signal<const QueryResult&>>();
  std::erase_if(_batchAnswers, [](const Engine::ScopedConnection& c) { return !c.Connected(); });
  _batchAnswers.push_back(
      answer->Connect([this, batchId](const QueryResult& result) { OnBatchAnswered(batchId, result); }));
  Engine::Component* host = _host.Get();
  host->StartRoutine(Query::POST(
      eventUrl, std::move(json), xAppKey, [answer](const QueryResult& result) { answer->Raise(result); }, _profile));
}

void EventSender::OnBatchAnswered(int batchId, const QueryResult& result) {
  auto it = _inFlightBatches.find(batchId);
  if (it == _inFlightBatches.end()) return;  // already stored at quit
  std::vector<Event> batch = std::move(it->second);
  _inFlightBatches.erase(it);
  const auto count = static_cast<std::int64_t>(batch.size());
  if (IsDelivered(result)) {
    _counters.delivered += count;
    return;
  }
  const std::string outcome = std::string(BaseKit::Network::ToString(result.Status())) + ", HTTP " +
                              std::to_string(result.ResponseCode()) + ": " + result.ErrorString().value_or("");
  if (IsRefusal(result)) {
    _counters.droppedRefused += count;
    Engine::Log::Warning("Event backend refused a batch of " + std::to_string(count) + " events (" + outcome +
                         "); dropped it");
    return;
  }
  if (result.ResponseCode() == 0) ++_counters.batchesUnanswered;
  Engine::Log::Warning("Event batch of " + std::to_string(count) + " events not delivered (" + outcome +
                       "); kept in the offline store for the next batch");
  _counters.returnedToStore += count;
  ReturnToStore(std::move(batch));
}

void EventSender::ReturnToStore(std::vector<Event> events) {
  for (Event& event : _persistedEvents) events.push_back(std::move(event));
  _persistedEvents = std::move(events);
  TrimStore();
  SaveStore();
}

void EventSender::PersistUnsentEvents() {
  if (!_initialized) return;
  _sendJob.Stop();
  _sendJob = {};
  std::vector<Event> unsent;
  for (auto& [id, batch] : _inFlightBatches)
    for (Event& event : batch) unsent.push_back(std::move(event));
  _inFlightBatches.clear();
  for (Event& event : _pendingEvents) unsent.push_back(std::move(event));
  _pendingEvents.clear();
  if (unsent.empty()) return;
  _counters.returnedToStore += static_cast<std::int64_t>(unsent.size());
  // Like a failed batch, they go ahead of the events stored offline meanwhile.
  ReturnToStore(std::move(unsent));
}

}  // namespace ORV::Kit::EventKit
