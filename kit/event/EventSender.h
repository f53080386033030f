#pragma once
// The kit's analytics entry point. Each event gets the common fields and the interceptors' fields;
// online it joins the pending batch and a send job runs 1.5 s (game time) after the last event, but
// never later than 5 s after the first event waiting, so a steady stream of events still leaves
// during play; a pending batch that reaches its size limit (events or bytes) is posted at once, and
// Flush() posts what waits without any wait. Offline an event goes to the offline store (at most 300, oldest dropped).
// The send job posts the pending events, then the stored ones, as one body. A batch counts as delivered only on a 2xx
// answer; a refusal (4xx but 408 and 429) drops it with a warning; any other ending puts its
// events back into the store ahead of newer ones; the store keeps the newest 300 (by time stamp).
// The store file holds every event not yet confirmed by a 2xx (stored, pending and in flight): an
// offline event is written at once, online events of one frame in one write at the frame's end, so
// a kill loses nothing accepted in an earlier frame. On application quit the pending events are
// posted at once (a bounded wait for the answer, no frame run), then what is unsent is stored.
// Each event gets a random id when it is accepted, kept with it in the store and sent with its
// batch in the X-Event-Ids header (never in the body), so that a receiver keeps a batch sent again
// once and two events of the same content twice. A batch holds at most 400 events.
//
//   EventSender sender(host, deviceManager);
//   sender.Initialize(installationIds, prod, wwConfig, devKey, eventUrl, xAppKey, iOSAppId);
//   sender.SendEvent("application_start", R"({"session":1})");

#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/core/Connection.h"
#include "engine/core/Ref.h"
#include "engine/core/Routine.h"
#include "engine/device/BuildProfile.h"
#include "kit/base/devices/DeviceManager.h"
#include "kit/base/market/InstallationIdProvider.h"
#include "kit/event/Event.h"
#include "kit/event/EventInterceptor.h"
#include "kit/event/EventSenderCounters.h"
#include "kit/event/EventStorage.h"
#include "kit/event/IEventSender.h"
#include "kit/event/QueryResult.h"

namespace Engine {
class Component;
class Runtime;
namespace Sdk {
class AttributionSdk;
}
}  // namespace Engine

namespace ORV::Kit::EventKit {

class EventSender : public IEventSender {
 public:
  static constexpr int MaximumNumberOfEventsPersisted = 300;
  /// Largest event, as its JSON in a batch body: 64 KiB. Events are a few hundred bytes; the cap
  /// keeps a full store under 20 MB and leaves room for at least 16 such events in one body.
  static constexpr std::size_t MaximumEventBytes = 64 * 1024;
  /// Largest batch body: 1 MiB, well under what a backend or a slow mobile link takes in one try
  /// of 15 s. Events that do not fit go out in the next post.
  static constexpr std::size_t MaximumBatchBytes = 1024 * 1024;
  /// Most events in one batch: a full store and 100 more. Their ids (17 bytes each) keep the
  /// X-Event-Ids header under 7 KiB, within the usual 8 KiB limit of a header line.
  static constexpr std::size_t MaximumBatchEvents = 400;
  /// Seconds of game time without a new online event before the batch is sent.
  static constexpr double SendJobDebounceTime = 1.5;
  /// Longest wait, in seconds of game time, of a pending event before its batch is sent, however
  /// close together the later events come.
  static constexpr double MaximumSendDelay = 5.0;
  /// Longest wait, in seconds of wall time, for the answer to the post made at quit.
  static constexpr double QuitPostSeconds = 2.0;
  static constexpr const char* VendorId = "android-vendor-id";
  static constexpr const char* NotInitializedMessage =
      "Game Event Sender is not yet initialized, please call `initialize()` before any other call";

  /// `host` runs the send jobs and posts (an EventKitHost, say). `attributionSdk` defaults to the
  /// current runtime's service; `profile` gives the application id and version. A null host or
  /// device manager raises "Object is null".
  EventSender(Engine::Component* host, std::shared_ptr<BaseKit::Devices::DeviceManager> deviceManager,
              Engine::Sdk::AttributionSdk* attributionSdk = nullptr,
              const Engine::BuildProfile& profile = Engine::BuildProfile::Default());
  ~EventSender() override;
  EventSender(const EventSender&) = delete;
  EventSender& operator=(const EventSender&) = delete;

  /// Once: raises "Initialize can't be called twice" after a success. Loads the store (a damaged
  /// one is kept aside and read as empty), starts the attribution SDK (a missing developer key or
  /// application id raises and leaves the sender uninitialised), logs the address when !prod, then
  /// asks for the advertising id and sends it as an "advertising_id" event when it comes.
  void Initialize(std::shared_ptr<BaseKit::InstallationIdProvider> installationIdProvider, bool prod, bool wwConfig,
                  std::optional<std::string> attributionDevKey, std::string eventUrl, std::string xAppKey,
                  std::string iOSAppId) override;
  void EnableTrackingTransparency(bool enabled) override;
  /// Builds, enriches and intercepts the event, then queues or stores it. Raises before
  /// initialisation, for a null type or value ("Should not be null"), and passes on an
  /// interceptor's error (the event is dropped).
  void SendEvent(const std::optional<std::string>& eventType, const std::optional<std::string>& eventValue) override;
  /// Registers an interceptor for later events; the same object twice counts once.
  void AddInterceptor(std::shared_ptr<EventInterceptor> interceptor);

  /// Posts the pending events (and stored ones behind them) now, without waiting for the quiet
  /// period; nothing happens offline, before Initialize or when nothing waits. The answer comes
  /// in later frames, as for a send job's post.
  void Flush();

  /// At a normal quit: posts the pending events (stored ones behind them, up to a batch) in one
  /// exchange and waits for its answer, at most `maximumSeconds` of wall time, without running a
  /// frame; the answer counts as a send job's would (a failure keeps the events in the store).
  /// Nothing happens offline or when no event is pending. The quit listener calls it before
  /// PersistUnsentEvents.
  void PostPendingAtQuit(double maximumSeconds);

  /// Stores every event not yet delivered (in flight, then pending) in the offline store and stops
  /// the send job. Runs on application quit; a later answer for a stored batch is ignored.
  void PersistUnsentEvents();

  /// The installation id of the provider given to Initialize ("" before).
  std::string InstallationId() const;
  bool initialized() const { return _initialized; }
  const EventSenderCounters& counters() const { return _counters; }
  /// The address batches are posted to ("" before Initialize).
  const std::string& EventUrl() const { return eventUrl; }
  std::size_t PendingCount() const { return _pendingEvents.size(); }
  std::size_t PersistedCount() const { return _persistedEvents.size(); }
  std::size_t InFlightCount() const;
  /// True while a send job waits for its quiet period.
  bool SendJobScheduled() const { return _sendJob.IsRunning(); }
  const std::vector<Event>& persistedEvents() const { return _persistedEvents; }

 private:
  void CheckInitialized() const;
  void Enrich(Event::Builder& builder, bool online) const;
  void Persist(Event event);
  /// In flight (oldest batch first), stored, then pending: what the store file holds.
  std::vector<Event> Undelivered() const;
  void SaveStore();
  void TrimStore();
  void ScheduleSendJob();
  Engine::Routine SendJob(double delay);
  /// Moves the next batch (pending, then stored events) in flight: its id (0 when nothing waits),
  /// its body and its X-Event-Ids.
  int TakeBatch(std::string& json, std::string& ids);
  /// Builds the next batch from the pending, then stored, events and posts it.
  void PostBatch();
  /// True when the pending events fill a batch (its count or body cap).
  bool PendingBatchFull() const;
  void OnBatchAnswered(int batchId, const QueryResult& result);
  /// Drops (with one warning) the loaded events over MaximumEventBytes.
  void DropOversizedStoredEvents();
  void ReturnToStore(std::vector<Event> events);

  Engine::Ref<Engine::Component> _host;
  std::shared_ptr<BaseKit::Devices::DeviceManager> _deviceManager;
  Engine::Sdk::AttributionSdk* _attributionSdk;
  Engine::BuildProfile _profile;

  std::shared_ptr<BaseKit::InstallationIdProvider> _installationIdProvider;
  std::string attributionDevKey;
  std::string eventUrl;
  std::string xAppKey;
  std::string _iOSAppId;
  bool _prod = false;
  bool _wwConfig = true;
  bool _initialized = false;

  std::unique_ptr<EventStorage> _eventStorage;
  std::vector<Event> _persistedEvents;
  std::vector<Event> _pendingEvents;
  std::size_t _pendingBytes = 0;  // their share of a batch body
  double _firstPendingAt = 0;     // game time the oldest pending event was accepted
  std::map<int, std::vector<Event>> _inFlightBatches;
  int _nextBatchId = 1;
  Engine::ScopedRoutine _sendJob;  // runs on the host, stops with this sender
  std::vector<std::shared_ptr<EventInterceptor>> _interceptors;
  EventSenderCounters _counters;
  // The answers of the posts in flight: the posts run on the host and may outlive this sender.
  std::vector<Engine::ScopedConnection> _batchAnswers;
  Engine::ScopedConnection _advertisingIdAnswer;
  Engine::ScopedConnection _quitListener;
  Engine::ScopedConnection _endOfFrameWrite;  // one durable write per frame of online events
  bool _storeDirty = false;                   // online events not yet written
};

}  // namespace ORV::Kit::EventKit
