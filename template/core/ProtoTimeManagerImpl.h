#pragma once
// The play-time tracker: a routine on the host adds each frame's unscaled duration (slow motion
// slows none of the clocks) to app time and, while a level runs, to level and played time. The
// two totals live in the store "protoTimeManager_data" and are saved at level start, stop and
// pause, and when the application quits, so the time of a run without levels is kept too.

#include <memory>

#include "engine/core/Connection.h"
#include "engine/core/Ref.h"
#include "engine/core/Routine.h"
#include "template/core/IProtoTimeManager.h"

namespace Engine {
class Component;
}

namespace ORV::PrototypeTemplate {

class IDataManager;

class ProtoTimeManagerImpl : public IProtoTimeManager {
 public:
  static constexpr const char* ProtoTimeDataFileName = "protoTimeManager_data";
  static constexpr const char* TotalAppTimeKey = "total_app_time";
  static constexpr const char* TotalPlayedTimeKey = "total_played_time";

  /// Loads the totals (0 when absent, unusable, negative or not finite — the store warns) and
  /// starts counting on `host` from the next frame. A null host raises "Object is null".
  explicit ProtoTimeManagerImpl(Engine::Component* host);
  ~ProtoTimeManagerImpl() override;
  ProtoTimeManagerImpl(const ProtoTimeManagerImpl&) = delete;
  ProtoTimeManagerImpl& operator=(const ProtoTimeManagerImpl&) = delete;

  float TotalAppTime() const override { return _totalAppTime; }
  float TotalPlayedTime() const override { return _totalPlayedTime; }
  float LevelTime() const override { return _levelTime; }
  void StartTrackingAppTime() override;
  void StartTrackingLevelTime() override;
  void StopTrackingLevelTime() override;
  void PauseTrackingLevelTime() override;
  void ResumeTrackingLevelTime() override;

  bool TracksAppTime() const { return _trackAppTime; }
  bool TracksLevelTime() const { return _trackLevel; }

 private:
  Engine::Routine Count();
  void Save();

  float _totalAppTime = 0.0f;
  float _totalPlayedTime = 0.0f;
  float _levelTime = 0.0f;
  std::unique_ptr<IDataManager> _eventKitDataManager;
  bool _trackAppTime = false;
  bool _trackLevel = false;
  Engine::Ref<Engine::Component> _host;
  Engine::ScopedRoutine _counting;  // runs on the host, stops with this manager
  Engine::ScopedConnection _saveAtQuit;
};

}  // namespace ORV::PrototypeTemplate
