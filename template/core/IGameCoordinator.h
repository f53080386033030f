#pragma once
// The framework's start-up and level life-cycle hub: subscribe to OnStatusChanged, call Init once
// (Ready arrives before it returns), then report levels.

#include <cstddef>
#include <cstdint>
#include <memory>

#include "template/core/EventSource.h"
#include "template/core/GameCoordinatorEnums.h"
#include "template/core/GameReport.h"

namespace ORV::PrototypeTemplate {

class EventKitConfig;

using GameCoordinatorInitializationStatusEvents = EventSource<GameCoordinatorInitializationStatus>;
using GameCoordinatorLifeCycleEvents = EventSource<GameCoordinatorLifeCycle>;

class IGameCoordinator {
 public:
  virtual ~IGameCoordinator() = default;

  /// Subscribe to / unsubscribe from start-up status changes.
  virtual GameCoordinatorInitializationStatusEvents& OnStatusChanged() = 0;
  /// Subscribe to / unsubscribe from life-cycle changes (raised on every level call).
  virtual GameCoordinatorLifeCycleEvents& OnGameLifeCycleChanged() = 0;
  virtual GameCoordinatorInitializationStatus GetStatus() const = 0;
  virtual GameCoordinatorLifeCycle GetLifeCycle() const = 0;
  /// Starts every analytics service, sends "application_start" and ends Ready. A null config
  /// raises "Object is null".
  virtual void Init(std::shared_ptr<const EventKitConfig> config) = 0;
  /// A level begins: the level timer restarts and "start_level" is sent.
  virtual void StartLevel(std::int32_t levelId) = 0;
  /// A level ends: the level timer stops and "end_level" is sent. A null report raises "Object is null".
  virtual void EndLevel(std::shared_ptr<const GameReport> report) = 0;
  /// The running level is paused (timer stopped, totals saved); nothing is sent.
  virtual void PauseLevel() = 0;
  /// The paused level continues; nothing is sent.
  virtual void ResumeLevel() = 0;
  /// Posts the events waiting to be sent now, without waiting for the sender's quiet period (the
  /// answer comes in later frames); offline or before Init nothing happens. A normal quit posts
  /// what is pending by itself.
  virtual void Flush() = 0;
  /// Events posted and not yet answered (0 before Init).
  virtual std::size_t EventsInFlight() const = 0;
  /// Events accepted and not yet posted, pending or stored offline (0 before Init).
  virtual std::size_t EventsWaiting() const = 0;
};

}  // namespace ORV::PrototypeTemplate
