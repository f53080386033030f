#pragma once
// A level counter with an in-level progression (0 to 1); the level persists, the progression not.

#include <string>

#include "template/core/EventSource.h"
#include "template/services/IDataManager.h"

namespace ORV::PrototypeTemplate {

/// Notification with the new level.
using LevelEvent = EventSource<int>;
/// Notification with the new progression.
using ProgressionEvent = EventSource<float>;

class ILevel {
 public:
  virtual ~ILevel() = default;

  virtual LevelEvent& OnLevelChanged() = 0;
  virtual ProgressionEvent& OnProgressionChanged() = 0;
  virtual const std::string& LevelName() const = 0;
  virtual int Level() const = 0;
  virtual float Progression() const = 0;
  /// Loads the level from `dataManager` (0 when absent), without notifying; null keeps it in
  /// memory. The store must outlive the counter.
  virtual void Init(IDataManager* dataManager) = 0;
  /// Sets the level, notifies, writes the entry, then sets the progression to 0.
  virtual void SetLevel(int level) = 0;
  virtual void LevelUp() = 0;
  /// Sets and notifies the progression; no range check, never stored.
  virtual void SetProgression(float progression) = 0;
  /// Progression back to 0; the level stays.
  virtual void ResetCurrentLevel() = 0;
  /// SetLevel(0).
  virtual void Reset() = 0;
};

}  // namespace ORV::PrototypeTemplate
