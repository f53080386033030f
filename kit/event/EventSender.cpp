#include "kit/event/EventSender.h"

#include <algorithm>
#include <chrono>
#include <climits>
#include <exception>
#include <numeric>
#include <random>
#include <stdexcept>
#include <utility>

#include "engine/core/Application.h"
#include "engine/core/Component.h"
#include "engine/core/Runtime.h"
#include "engine/core/Time.h"
#include "engine/files/Files.h"
#include "engine/http/HttpClient.h"
#include "engine/http/HttpRequest.h"
#include "engine/http/Reachability.h"
#include "engine/log/Log.h"
#include "engine/sdk/AttributionSdk.h"
#include "kit/base/devices/DeviceClock.h"
#include "kit/base/utils/Precondition.h"
#include "kit/event/AdvertisingIdUtils.h"
#include "kit/event/Query.h"

namespace ORV::Kit::EventKit {
namespace {

using BaseKit::Network::RequestErrorStatus;
using BaseKit::Utils::Precondition;

std::int64_t MillisecondsSinceEpoch() { return BaseKit::Devices::DeviceClock::NowMillis(); }

// A refusal is final: sending the same body again would be refused again.
bool IsRefusal(const QueryResult& result) {
  const std::int64_t code = result.ResponseCode();
  return result.Status() == RequestErrorStatus::HttpError && code >= 400 && code < 500 && code != 408 && code != 429;
}

bool IsDelivered(const QueryResult& result) {
  return result.IsSuccess() && result.ResponseCode() >= 200 && result.ResponseCode() < 300;
}

// The event's share of a batch body: its JSON object and the comma before it.
std::size_t EncodedSize(const Event& event) {
  static const std::size_t empty = Event::ToJson({}).size();
  return Event::ToJson({event}).size() - empty + 1;
}

// When the event was accepted; an event without a usable time stamp counts as the oldest.
std::int64_t AcceptedAt(const Event& event) {
  const EventValue* stamp = event.Find("local_ts_millis");
  const auto* millis = stamp ? std::get_if<std::int64_t>(stamp) : nullptr;
  return millis ? *millis : INT64_MIN;
}

// A new event's id: 64 random bits as 16 hex digits. Random rather than counted, so that a store
// lost or set aside never makes a later event take the id of one already delivered.
std::string NewEventId() {
  static thread_local std::random_device source;
  const std::uint64_t bits = (static_cast<std::uint64_t>(source()) << 32) ^ source();
  static const char* hex = "0123456789abcdef";
  std::string id(16, '0');
  for (int i = 0; i < 16; ++i) id[static_cast<std::size_t>(i)] = hex[(bits >> (60 - 4 * i)) & 0xf];
  return id;
}

// The X-Event-Ids of a batch, or "" when an event has no id.
std::string IdsOf(const std::vector<Event>& batch) {
  std::string ids;
  for (const Event& event : batch) {
    if (event.id().empty()) return {};
    if (!ids.empty()) ids += ',';
    ids += event.id();
  }
  return ids;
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
  if (_storeDirty) SaveStore();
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
  DropOversizedStoredEvents();
  TrimStore();
  _pendingEvents.clear();
  // Events of a store written before events had ids get theirs now, on disk before any is sent:
  // a batch sent again after a restart must carry the same ids.
  bool named = false;
  for (Event& event : _persistedEvents) {
    if (!event.id().empty()) continue;
    event = event.WithId(NewEventId());
    named = true;
  }
  if (named) SaveStore();
  // Events accepted while online share one durable write at the end of their frame.
  if (!_endOfFrameWrite.Connected()) {
    _endOfFrameWrite = Engine::Runtime::Current().AddSystem(Engine::FrameSystem::EventStore, [this] {
      if (_storeDirty) SaveStore();
    });
  }

  _attributionSdk->SetDebugLog(false);
  if (_profile.applicationId.empty())
    throw std::invalid_argument("Attribution app id is missing: the build has no application identifier");
  if (attributionDevKey.empty()) throw std::invalid_argument("Attribution developer key is missing");
  _attributionSdk->Initialize(attributionDevKey, "");
  _attributionSdk->SetCustomerUserId(_installationIdProvider->GetInstallationId());
  _attributionSdk->Start();

  if (!_prod) Engine::Log::Info("Game Event Sender URL: " + eventUrl);
  _initialized = true;
  _quitListener = Engine::Application::AddQuitListener([this] {
    PostPendingAtQuit(QuitPostSeconds);
    PersistUnsentEvents();
  });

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
  Event event = builder.Build().WithId(NewEventId());
  const std::size_t size = EncodedSize(event);
  if (size > MaximumEventBytes) {
    // Never confirmed by any backend, it would be posted on every run and hold back every newer event.
    ++_counters.droppedTooLarge;
    Engine::Log::Warning("Event sender dropped an event of type \"" + event.Text("event_type") +
                         "\": " + std::to_string(size) + " bytes, more than " + std::to_string(MaximumEventBytes));
    return;
  }
  if (online) {
    if (_pendingEvents.empty()) _firstPendingAt = Engine::Time::time();
    _pendingBytes += size;
    _pendingEvents.push_back(std::move(event));
    _storeDirty = true;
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

void EventSender::DropOversizedStoredEvents() {
  const std::size_t before = _persistedEvents.size();
  std::erase_if(_persistedEvents, [](const Event& event) { return EncodedSize(event) > MaximumEventBytes; });
  const std::size_t dropped = before - _persistedEvents.size();
  if (dropped == 0) return;
  _counters.droppedTooLarge += static_cast<std::int64_t>(dropped);
  Engine::Log::Warning("Offline event store: dropped " + std::to_string(dropped) + " event" +
                       (dropped == 1 ? "" : "s") + " over " + std::to_string(MaximumEventBytes) + " bytes");
}

void EventSender::TrimStore() {
  const auto excess = static_cast<std::ptrdiff_t>(_persistedEvents.size()) - MaximumNumberOfEventsPersisted;
  if (excess <= 0) return;
  // The oldest go, wherever they stand: a failed batch comes back in front of the store, and its
  // newest events must not be the ones dropped. Equal time stamps: the one further ahead goes.
  std::vector<std::size_t> byAge(_persistedEvents.size());
  std::iota(byAge.begin(), byAge.end(), std::size_t{0});
  std::stable_sort(byAge.begin(), byAge.end(), [&](std::size_t a, std::size_t b) {
    return AcceptedAt(_persistedEvents[a]) < AcceptedAt(_persistedEvents[b]);
  });
  Engine::Log::Warning("Offline event store holds " + std::to_string(_persistedEvents.size()) + " events, more than " +
                       std::to_string(MaximumNumberOfEventsPersisted) + ": dropped the oldest " +
                       std::to_string(excess));
  std::vector<bool> dropped(_persistedEvents.size(), false);
  for (std::ptrdiff_t i = 0; i < excess; ++i) dropped[byAge[static_cast<std::size_t>(i)]] = true;
  std::vector<Event> kept;
  kept.reserve(MaximumNumberOfEventsPersisted);
  for (std::size_t i = 0; i < _persistedEvents.size(); ++i)
    if (!dropped[i]) kept.push_back(std::move(_persistedEvents[i]));
  _persistedEvents = std::move(kept);
  _counters.droppedStoreFull += excess;
}

std::vector<Event> EventSender::Undelivered() const {
  std::vector<Event> events;
  events.reserve(InFlightCount() + _persistedEvents.size() + _pendingEvents.size());
  for (const auto& [id, batch] : _inFlightBatches) events.insert(events.end(), batch.begin(), batch.end());
  events.insert(events.end(), _persistedEvents.begin(), _persistedEvents.end());
  events.insert(events.end(), _pendingEvents.begin(), _pendingEvents.end());
  return events;
}

void EventSender::SaveStore() {
  _storeDirty = false;
  try {
    // Every event not yet confirmed by a 2xx: a kill at any moment loses none of them.
    _eventStorage->SaveEvents(Undelivered());
  } catch (const std::exception& error) {
    // The events stay in memory and are written with the next save.
    Engine::Log::Warning(std::string("Offline event store could not be saved: ") + error.what());
  }
}

bool EventSender::PendingBatchFull() const {
  return _pendingEvents.size() >= MaximumBatchEvents || Event::ToJson({}).size() + _pendingBytes >= MaximumBatchBytes;
}

void EventSender::ScheduleSendJob() {
  _sendJob.Stop();
  Engine::Component* host = _host.Get();
  if (!host || !host->gameObject().activeInHierarchy()) {
    // Nothing can run the send job: keep the events on disk instead of in memory only.
    Engine::Log::Warning("Event sender has no active host to send from; events go to the offline store");
    std::vector<Event> pending = std::move(_pendingEvents);
    _pendingEvents.clear();
    _pendingBytes = 0;
    _counters.returnedToStore += static_cast<std::int64_t>(pending.size());
    for (Event& event : pending) Persist(std::move(event));
    return;
  }
  if (PendingBatchFull()) {
    PostBatch();
    if (_pendingEvents.empty()) return;  // the rest of a body cut at its byte cap waits as usual
  }
  // The quiet period, cut short so that the oldest pending event never waits longer than the cap.
  double delay = SendJobDebounceTime;
  if (!_pendingEvents.empty())
    delay = std::clamp(_firstPendingAt + MaximumSendDelay - Engine::Time::time(), 0.0, SendJobDebounceTime);
  _sendJob = host->StartRoutine(SendJob(delay));
}

void EventSender::Flush() {
  if (!_initialized) return;
  _sendJob.Stop();
  _sendJob = {};
  if (_pendingEvents.empty() && _persistedEvents.empty()) return;
  Engine::Component* host = _host.Get();
  if (!host || !host->gameObject().activeInHierarchy()) {
    ScheduleSendJob();  // stores the pending events, as it does for every event without a host
    return;
  }
  PostBatch();
}

Engine::Routine EventSender::SendJob(double delay) {
  co_await Engine::WaitForSeconds{delay};
  _sendJob.Release();  // no longer scheduled: what follows runs to its end now
  PostBatch();
}

int EventSender::TakeBatch(std::string& json, std::string& ids) {
  // Pending events first, then stored ones oldest first, as long as the body stays under its cap;
  // the rest wait for the next post. The events move to the batch in flight but stay in the store
  // file until a 2xx confirms them.
  std::vector<Event> batch;
  std::size_t bytes = Event::ToJson({}).size();
  auto take = [&](std::vector<Event>& from) {
    std::size_t taken = 0;
    while (taken < from.size() && batch.size() < MaximumBatchEvents) {
      const std::size_t size = EncodedSize(from[taken]);
      if (!batch.empty() && bytes + size > MaximumBatchBytes) break;
      bytes += size;
      batch.push_back(std::move(from[taken]));
      ++taken;
    }
    from.erase(from.begin(), from.begin() + static_cast<std::ptrdiff_t>(taken));
    return taken;
  };
  take(_pendingEvents);
  _pendingBytes = 0;
  for (const Event& event : _pendingEvents) _pendingBytes += EncodedSize(event);
  const std::size_t storedCount = take(_persistedEvents);
  if (batch.empty()) return 0;

  json = Event::ToJson(batch);
  ids = IdsOf(batch);
  const int batchId = _nextBatchId++;
  // Kept stored part first: should the batch come back, events of equal time stamps that were
  // already stored then count as the older ones.
  const auto pendingCount = static_cast<std::ptrdiff_t>(batch.size() - storedCount);
  std::rotate(batch.begin(), batch.begin() + pendingCount, batch.end());
  _inFlightBatches.emplace(batchId, std::move(batch));
  return batchId;
}

void EventSender::PostBatch() {
  // Offline now: the pending events (on disk already) wait for the next batch built while online.
  if (!Engine::Reachability::IsReachable()) return;
  std::string json, ids;
  const int batchId = TakeBatch(json, ids);
  if (batchId == 0) return;
  // The answer reaches this sender through a connection it holds, so that a post still in flight
  // when the sender is destroyed answers nobody.
  auto answer = std::make_shared<Engine::Signal<const QueryResult&>>();
  std::erase_if(_batchAnswers, [](const Engine::ScopedConnection& c) { return !c.Connected(); });
  _batchAnswers.push_back(
      answer->Connect([this, batchId](const QueryResult& result) { OnBatchAnswered(batchId, result); }));
  Engine::Component* host = _host.Get();
  host->StartRoutine(Query::POST(
      eventUrl, std::move(json), xAppKey, [answer](const QueryResult& result) { answer->Raise(result); }, _profile,
      std::move(ids)));
}

void EventSender::PostPendingAtQuit(double maximumSeconds) {
  if (!_initialized || _pendingEvents.empty() || !Engine::Reachability::IsReachable()) return;
  _sendJob.Stop();
  _sendJob = {};
  std::string json, ids;
  const int batchId = TakeBatch(json, ids);
  if (batchId == 0) return;
  auto request = Query::MakeRequest(eventUrl, json, xAppKey, _profile);
  if (!ids.empty()) request->SetHeader(Query::EventIdsHeader, ids);
  request->SetTimeoutSeconds(maximumSeconds);
  // A client of its own, polled here: the exchange needs no frame, so the game does not play on
  // while the program quits.
  Engine::HttpClient client;
  client.Send(*request);
  using Clock = std::chrono::steady_clock;
  const auto deadline =
      Clock::now() + std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(maximumSeconds));
  while (!request->isDone() && Clock::now() < deadline) {
    client.WaitForAnswer(std::min(0.05, std::chrono::duration<double>(deadline - Clock::now()).count()));
    client.Poll();
  }
  const std::int64_t code = request->responseCode();
  QueryResult result(false, "no answer before the quit", RequestErrorStatus::TimeOut, 0);
  if (request->isDone() && !request->isNetworkError() && code >= 200 && code < 300)
    result = QueryResult(true, request->responseText(), RequestErrorStatus::None, code);
  else if (request->isDone() && !request->isNetworkError() && code > 0)
    result = QueryResult(false, "HTTP " + std::to_string(code), RequestErrorStatus::HttpError, code);
  else if (request->isDone())
    result = QueryResult(false, request->errorText(), RequestErrorStatus::NetWorkError, 0);
  request->Abort();
  request->Dispose();
  OnBatchAnswered(batchId, result);
}

void EventSender::OnBatchAnswered(int batchId, const QueryResult& result) {
  auto it = _inFlightBatches.find(batchId);
  if (it == _inFlightBatches.end()) return;  // already stored at quit
  std::vector<Event> batch = std::move(it->second);
  _inFlightBatches.erase(it);
  const auto count = static_cast<std::int64_t>(batch.size());
  if (IsDelivered(result)) {
    _counters.delivered += count;
    SaveStore();
    // Events left out of a full body go out next, without waiting for a new event.
    if ((!_persistedEvents.empty() || !_pendingEvents.empty()) && !_sendJob.IsRunning()) ScheduleSendJob();
    return;
  }
  const std::string outcome = std::string(BaseKit::Network::ToString(result.Status())) + ", HTTP " +
                              std::to_string(result.ResponseCode()) + ": " + result.ErrorString().value_or("");
  if (IsRefusal(result)) {
    _counters.droppedRefused += count;
    Engine::Log::Warning("Event backend refused a batch of " + std::to_string(count) + " events (" + outcome +
                         "); dropped it");
    SaveStore();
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
  _pendingBytes = 0;
  if (unsent.empty()) return;
  _counters.returnedToStore += static_cast<std::int64_t>(unsent.size());
  // Like a failed batch, they go ahead of the events stored offline meanwhile.
  ReturnToStore(std::move(unsent));
}

}  // namespace ORV::Kit::EventKit
