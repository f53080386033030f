#pragma once
// The game coordinator. Init, all within the one call: Loading; the social SDK; the game-analytics
// SDK; the play-time tracker (app time on); the session pings; the event sender; tracking
// transparency on iOS; "application_start"; Ready. Level calls move the life cycle, drive the
// level timer and report to the event backend and, as progression events "Level_00003", to the
// game-analytics SDK.

#include <cstdint>
#include <memory>
#include <string>

#include "template/core/IGameCoordinator.h"
#include "template/core/LoggerSettings.h"

namespace ORV::Kit::EventKit {
class EventSender;
}

namespace ORV::PrototypeTemplate {

class IProtoTimeManager;
class Session;

class GameCoordinatorImpl : public IGameCoordinator {
 public:
  /// Tag "GameCoordinator", colour FF9337FF.
  static const LoggerSettings LogSettings;

  GameCoordinatorImpl();
  ~GameCoordinatorImpl() override;
  GameCoordinatorImpl(const GameCoordinatorImpl&) = delete;
  GameCoordinatorImpl& operator=(const GameCoordinatorImpl&) = delete;

  GameCoordinatorInitializationStatusEvents& OnStatusChanged() override { return _onStatusChanged; }
  GameCoordinatorLifeCycleEvents& OnGameLifeCycleChanged() override { return _onGameLifeCycleChanged; }
  GameCoordinatorInitializationStatus GetStatus() const override { return _gameCoordinatorInitializationStatus; }
  GameCoordinatorLifeCycle GetLifeCycle() const override { return _gameCoordinatorLifeCycle; }
  /// Raises "Object is null" for a null config (nothing changes) and std::logic_error when called
  /// again after it succeeded (or from inside itself): a second start would run a second sender
  /// over the same offline store and a second ping loop. A service's error passes through and
  /// leaves the status Loading; what Init had started is stopped, and Init may be called again.
  void Init(std::shared_ptr<const EventKitConfig> config) override;
  /// Before Init there is nothing to drive: the call is ignored with a warning.
  void StartLevel(std::int32_t levelId) override;
  void EndLevel(std::shared_ptr<const GameReport> report) override;
  void PauseLevel() override;
  void ResumeLevel() override;
  void Flush() override;
  std::size_t EventsInFlight() const override;
  std::size_t EventsWaiting() const override;

  /// "Level_00003": the id as at least five digits ("-00003" for -3).
  static std::string ProgressionName(std::int32_t levelId);

  /// The services Init made (null before), for the app's quit handling and for tests.
  Kit::EventKit::EventSender* EventSender() const { return _eventSender.get(); }
  const IProtoTimeManager* ProtoTimeManager() const { return _protoTimeManager.get(); }
  const Session* GetSession() const { return _session.get(); }
  const std::shared_ptr<const EventKitConfig>& Config() const { return _config; }

 private:
  void StartServices();
  void ChangeStatus(GameCoordinatorInitializationStatus status);
  void ChangeLifeCycle(GameCoordinatorLifeCycle lifeCycle);
  bool CheckStarted(const char* operation) const;
  void SendApplicationStart();
  void SendStartLevel(std::int32_t levelId);
  void SendEndLevel(const GameReport& report);

  Event<GameCoordinatorInitializationStatus> _onStatusChanged;
  Event<GameCoordinatorLifeCycle> _onGameLifeCycleChanged;
  GameCoordinatorInitializationStatus _gameCoordinatorInitializationStatus = GameCoordinatorInitializationStatus::Idle;
  GameCoordinatorLifeCycle _gameCoordinatorLifeCycle = GameCoordinatorLifeCycle::Idle;
  std::unique_ptr<IProtoTimeManager> _protoTimeManager;
  std::unique_ptr<Kit::EventKit::EventSender> _eventSender;
  std::shared_ptr<const EventKitConfig> _config;
  std::unique_ptr<Session> _session;
  bool _initRunning = false;
};

}  // namespace ORV::PrototypeTemplate
