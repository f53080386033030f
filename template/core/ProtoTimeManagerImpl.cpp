#include "template/core/ProtoTimeManagerImpl.h"

#include "engine/core/Application.h"
#include "engine/core/Component.h"
#include "engine/core/Runtime.h"
#include "engine/core/Time.h"
#include "engine/files/Files.h"
#include "engine/log/Log.h"
#include "kit/base/utils/Precondition.h"
#include "template/services/DataManagerImpl.h"
#include "template/services/StoredInt.h"

namespace ORV::PrototypeTemplate {
namespace {

// A total read back negative or not finite would go out to analytics as it is: it counts as 0,
// with the store's warning.
float StoredSeconds(IDataManager& store, const char* key) { return ReadStoredFloat(&store, key, 0.0f).value_or(0.0f); }

}  // namespace

ProtoTimeManagerImpl::ProtoTimeManagerImpl(Engine::Component* host)
    : _host(Kit::BaseKit::Utils::Precondition::CheckNotNull(host)) {
  _eventKitDataManager = std::make_unique<DataManagerImpl>(ProtoTimeDataFileName);
  _totalAppTime = StoredSeconds(*_eventKitDataManager, TotalAppTimeKey);
  _totalPlayedTime = StoredSeconds(*_eventKitDataManager, TotalPlayedTimeKey);
  _counting = host->StartRoutine(Count());
  // The time counted since the last level call would be lost when the application ends.
  _saveAtQuit = Engine::Application::AddQuitListener([this] { Save(); });
}

ProtoTimeManagerImpl::~ProtoTimeManagerImpl() = default;

Engine::Routine ProtoTimeManagerImpl::Count() {
  for (;;) {
    co_await Engine::NextFrame{};
    const float frame = Engine::Time::unscaledDeltaTime();
    if (_trackAppTime) _totalAppTime += frame;
    if (_trackLevel) {
      _levelTime += frame;
      _totalPlayedTime += frame;
    }
  }
}

void ProtoTimeManagerImpl::StartTrackingAppTime() { _trackAppTime = true; }

void ProtoTimeManagerImpl::StartTrackingLevelTime() {
  _levelTime = 0.0f;
  _trackLevel = true;
  Save();
}

void ProtoTimeManagerImpl::StopTrackingLevelTime() {
  _trackLevel = false;
  Save();
}

void ProtoTimeManagerImpl::PauseTrackingLevelTime() {
  _trackLevel = false;
  Save();
}

void ProtoTimeManagerImpl::ResumeTrackingLevelTime() { _trackLevel = true; }

void ProtoTimeManagerImpl::Save() {
  _eventKitDataManager->SetData(TotalAppTimeKey, _totalAppTime);
  _eventKitDataManager->SetData(TotalPlayedTimeKey, _totalPlayedTime);
  try {
    _eventKitDataManager->SaveData();
  } catch (const Engine::FileError& error) {
    // The totals stay in memory and go out with the next save; a full disk must not stop a level.
    Engine::Log::Warning(std::string("Play time could not be saved: ") + error.what());
  }
}

}  // namespace ORV::PrototypeTemplate
