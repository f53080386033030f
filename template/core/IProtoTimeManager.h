#pragma once
// The play-time tracker: app time and in-level time over all runs, and the current level's time.

namespace ORV::PrototypeTemplate {

class IProtoTimeManager {
 public:
  virtual ~IProtoTimeManager() = default;

  /// Seconds the app has run with tracking on, over all runs (saved at level start/stop/pause).
  virtual float TotalAppTime() const = 0;
  /// Seconds spent inside levels, over all runs.
  virtual float TotalPlayedTime() const = 0;
  /// Seconds in the current level; 0 at every start of the app.
  virtual float LevelTime() const = 0;
  /// App time counts from now to the end of the run.
  virtual void StartTrackingAppTime() = 0;
  /// Level time restarts from 0 and counts; the totals are saved.
  virtual void StartTrackingLevelTime() = 0;
  /// Level time stops; the totals are saved.
  virtual void StopTrackingLevelTime() = 0;
  /// Level time stops (as Stop); the totals are saved.
  virtual void PauseTrackingLevelTime() = 0;
  /// Level time counts again from where it was; nothing is saved.
  virtual void ResumeTrackingLevelTime() = 0;
};

}  // namespace ORV::PrototypeTemplate
