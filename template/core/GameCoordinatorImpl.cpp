/*
 * Starts the analytics services once and then turns level calls into state changes, time tracking
 * and events. Init stores the configuration and builds the time manager, the session and the event
 * sender; the level methods do nothing but log a warning until the first and last of these exist.
 * A level call first raises the new life cycle, then updates the level clock; starting and ending
 * a level also send an event through the sender and a progression event to the analytics SDK. The
 * Send methods read their times from the time manager, so the clock must be updated before them.
 */
#include "template/core/GameCoordinatorImpl.h"

#include <cstdio>
#include <cstdlib>
#include <stdexcept>

#include "engine/core/Runtime.h"
#include "engine/json/Writer.h"
#include "engine/sdk/GameAnalyticsSdk.h"
#include "engine/sdk/SocialSdk.h"
#include "kit/base/devices/DeviceManager.h"
#include "kit/base/utils/Precondition.h"
#include "kit/event/EventSender.h"
#include "template/core/EventKitConfig.h"
#include "template/core/Logger.h"
#include "template/core/ProtoTimeManagerImpl.h"
#include "template/core/Session.h"

namespace ORV::PrototypeTemplate {
namespace {

using Engine::Sdk::ProgressionStatus;
using Kit::BaseKit::Utils::Precondition;

// Looked up on every call instead of being kept, so it follows whichever runtime is current.
Engine::Sdk::GameAnalyticsSdk& Analytics() {
  return Engine::Runtime::Current().Service<Engine::Sdk::GameAnalyticsSdk>();
}

}  // namespace

const LoggerSettings GameCoordinatorImpl::LogSettings("GameCoordinator", Engine::ColorFromBytes(255, 147, 55, 255));

GameCoordinatorImpl::GameCoordinatorImpl() = default;

GameCoordinatorImpl::~GameCoordinatorImpl() = default;

// Pads the number to five digits and puts the sign before the padding: 7 gives "Level_00007", -7
// gives "Level_-00007", 123456 gives "Level_123456". The value is widened to 64 bits first because
// the magnitude of the smallest int32 does not fit in 32 bits.
std::string GameCoordinatorImpl::ProgressionName(std::int32_t levelId) {
  const long long magnitude = std::llabs(static_cast<long long>(levelId));
  char digits[32];
  std::snprintf(digits, sizeof digits, "%05lld", magnitude);
  return std::string("Level_") + (levelId < 0 ? "-" : "") + digits;
}

// The field is set before the raise, so a handler that asks for the status already sees the new
// one.
void GameCoordinatorImpl::ChangeStatus(GameCoordinatorInitializationStatus status) {
  _gameCoordinatorInitializationStatus = status;
  _onStatusChanged.Raise(status);
}

void GameCoordinatorImpl::ChangeLifeCycle(GameCoordinatorLifeCycle lifeCycle) {
  _gameCoordinatorLifeCycle = lifeCycle;
  _onGameLifeCycleChanged.Raise(lifeCycle);
}

void GameCoordinatorImpl::Init(std::shared_ptr<const EventKitConfig> config) {
  Precondition::CheckNotNull(config);
  if (_initRunning || _gameCoordinatorInitializationStatus == GameCoordinatorInitializationStatus::Ready)
    throw std::logic_error("GameCoordinator Init can only be called once");
  // Set before Loading is raised, so a handler that calls Init again from that event is refused.
  _initRunning = true;
  _config = std::move(config);
  ChangeStatus(GameCoordinatorInitializationStatus::Loading);
  try {
    StartServices();
  } catch (...) {
    // Nothing of a failed start keeps running (no counting or saving of play time, no pings, no
    // sender over the offline store), and Init may be called again.
    _eventSender.reset();
    // Released in the reverse of the order StartServices builds them. The status stays Loading
    // after a failure, which the check at the top lets through, so a retry is accepted.
    _session.reset();
    _protoTimeManager.reset();
    _initRunning = false;
    throw;
  }
  _initRunning = false;
  ChangeStatus(GameCoordinatorInitializationStatus::Ready);
}

// Runs inside Init's try block: an exception from any step drops the three objects made here. The
// two SDK services are not undone, so a retry calls Initialize on them again.
void GameCoordinatorImpl::StartServices() {
  Engine::Runtime& runtime = Engine::Runtime::Current();
  runtime.Service<Engine::Sdk::SocialSdk>().Initialize();
  runtime.Service<Engine::Sdk::GameAnalyticsSdk>().Initialize();

  Engine::Component* host = _config->Host();
  _protoTimeManager = std::make_unique<ProtoTimeManagerImpl>(host);
  _protoTimeManager->StartTrackingAppTime();

  _session = std::make_unique<Session>(host, _config->DeviceManager());
  _session->StartPing();

  _eventSender = std::make_unique<Kit::EventKit::EventSender>(host, _config->DeviceManager());
  _eventSender->Initialize(_config->InstallationIdProvider(), _config->Prod(), _config->WwConfig(),
                           _config->AttributionDevKey(), _config->EventURL(), _config->XAppKey(), _config->IosAppId());
  if (_config->DeviceManager()->GetRuntimeType() == Kit::BaseKit::RuntimeType::Ios)
    _eventSender->EnableTrackingTransparency(true);

  // Comes last because it reads the totals of the time manager and needs the initialised sender.
  SendApplicationStart();
}

void GameCoordinatorImpl::Flush() {
  if (_eventSender) _eventSender->Flush();
}

std::size_t GameCoordinatorImpl::EventsInFlight() const { return _eventSender ? _eventSender->InFlightCount() : 0; }

// Leaves out the sender's in-flight count, which EventsInFlight reports; 0 before Init or after a
// failed one.
std::size_t GameCoordinatorImpl::EventsWaiting() const {
  return _eventSender ? _eventSender->PendingCount() + _eventSender->PersistedCount() : 0;
}

// Tests the objects instead of the status, because after a failed Init the status still reads
// Loading while both pointers are empty.
bool GameCoordinatorImpl::CheckStarted(const char* operation) const {
  if (_protoTimeManager && _eventSender) return true;
  Logger::Log(std::string(operation) + " before Init: ignored", LogLevel::Warning, LogSettings);
  return false;
}

// Life cycle handlers run before the level clock starts and before the event is sent.
void GameCoordinatorImpl::StartLevel(std::int32_t levelId) {
  if (!CheckStarted("StartLevel")) return;
  ChangeLifeCycle(GameCoordinatorLifeCycle::LevelStarted);
  _protoTimeManager->StartTrackingLevelTime();
  SendStartLevel(levelId);
  Analytics().AddProgressionEvent(ProgressionStatus::Start, ProgressionName(levelId));
}

// A null report raises even before Init, when a valid one would just be ignored with a warning.
void GameCoordinatorImpl::EndLevel(std::shared_ptr<const GameReport> report) {
  Precondition::CheckNotNull(report);
  if (!CheckStarted("EndLevel")) return;
  ChangeLifeCycle(GameCoordinatorLifeCycle::LevelEnd);
  // Stopped before SendEndLevel reads LevelTime for the event.
  _protoTimeManager->StopTrackingLevelTime();
  SendEndLevel(*report);
  switch (report->Result) {
    case GameResultState::Win:
      Analytics().AddProgressionEvent(ProgressionStatus::Complete, ProgressionName(report->LevelId));
      break;
    case GameResultState::Lose:
      Analytics().AddProgressionEvent(ProgressionStatus::Fail, ProgressionName(report->LevelId));
      break;
    case GameResultState::Undefined:
      Analytics().AddProgressionEvent(ProgressionStatus::Undefined, ProgressionName(report->LevelId));
      break;
  }
}

void GameCoordinatorImpl::PauseLevel() {
  if (!CheckStarted("PauseLevel")) return;
  ChangeLifeCycle(GameCoordinatorLifeCycle::LevelPaused);
  _protoTimeManager->PauseTrackingLevelTime();
  Logger::Log("pause_level", LogLevel::Verbose, LogSettings);
}

// Raises LevelStarted just as StartLevel does, so subscribers cannot tell a resume from a start by
// the value. Like PauseLevel, it sends no event and leaves a log line instead.
void GameCoordinatorImpl::ResumeLevel() {
  if (!CheckStarted("ResumeLevel")) return;
  ChangeLifeCycle(GameCoordinatorLifeCycle::LevelStarted);
  _protoTimeManager->ResumeTrackingLevelTime();
  Logger::Log("resume_level", LogLevel::Verbose, LogSettings);
}

void GameCoordinatorImpl::SendApplicationStart() {
  const float appTime = _protoTimeManager->TotalAppTime();
  const float playedTime = _protoTimeManager->TotalPlayedTime();
  Engine::Json::Writer value;
  value.BeginObject()
      .Key("app_key")
      .Value(_config->PrototypeKey())
      .Key("total_app_time")
      .Value(appTime)
      .Key("total_played_time")
      .Value(playedTime)
      .EndObject();
  _eventSender->SendEvent("application_start", value.str());
  Logger::Log("application_start = app_key : " + _config->PrototypeKey() + ", " +
                  "total_app_time : " + MessageText(appTime) + ", " + "total_played_time : " + MessageText(playedTime),
              LogLevel::Verbose, LogSettings);
}

void GameCoordinatorImpl::SendStartLevel(std::int32_t levelId) {
  const float appTime = _protoTimeManager->TotalAppTime();
  const float playedTime = _protoTimeManager->TotalPlayedTime();
  Engine::Json::Writer value;
  value.BeginObject()
      .Key("app_key")
      .Value(_config->PrototypeKey())
      .Key("levelId")
      .Value(levelId)
      .Key("total_app_time")
      .Value(appTime)
      .Key("total_played_time")
      .Value(playedTime)
      .EndObject();
  _eventSender->SendEvent("start_level", value.str());
  Logger::Log("start_level = app_key : " + _config->PrototypeKey() + ", " + "levelId : " + MessageText(levelId) + ", " +
                  "total_app_time : " + MessageText(appTime) + ", " + "total_played_time : " + MessageText(playedTime),
              LogLevel::Verbose, LogSettings);
}

void GameCoordinatorImpl::SendEndLevel(const GameReport& report) {
  // Any result but Lose is sent as a win: Undefined gives win true here, while EndLevel reports it
  // to the analytics SDK as Undefined.
  const bool win = report.Result != GameResultState::Lose;
  // Read once into locals so that the event and the log line show the same times.
  const float appTime = _protoTimeManager->TotalAppTime();
  const float playedTime = _protoTimeManager->TotalPlayedTime();
  const float levelTime = _protoTimeManager->LevelTime();
  Engine::Json::Writer value;
  value.BeginObject()
      .Key("app_key")
      .Value(_config->PrototypeKey())
      .Key("levelId")
      .Value(report.LevelId)
      .Key("win")
      .Value(win)
      .Key("total_app_time")
      .Value(appTime)
      .Key("total_played_time")
      .Value(playedTime)
      .Key("level_time")
      .Value(levelTime)
      .EndObject();
  _eventSender->SendEvent("end_level", value.str());
  Logger::Log("end_level = app_key : " + _config->PrototypeKey() + ", " + "levelId : " + MessageText(report.LevelId) +
                  ", " + "win : " + MessageText(win) + ", " + "total_app_time : " + MessageText(appTime) + ", " +
                  "total_played_time : " + MessageText(playedTime) + ", " +
                  "total_level_time : " + MessageText(levelTime),
              LogLevel::Verbose, LogSettings);
}

}  // namespace ORV::PrototypeTemplate
