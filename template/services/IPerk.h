#pragma once
// An upgradable stat: a level from 0 to a maximum; value and cost grow linearly with it.

#include <string>

#include "template/core/EventSource.h"
#include "template/services/IDataManager.h"

namespace ORV::PrototypeTemplate {

/// Notification with the new perk level.
using PerkLevelEvent = EventSource<int>;

class IPerk {
 public:
  virtual ~IPerk() = default;

  virtual PerkLevelEvent& OnPerkLevelChanged() = 0;
  virtual const std::string& PerkName() const = 0;
  virtual float BaseValue() const = 0;
  virtual float ValuePerLevel() const = 0;
  virtual int BaseCost() const = 0;
  virtual int CostPerLevel() const = 0;
  virtual int MaxLevel() const = 0;
  virtual int Level() const = 0;
  /// BaseValue + ValuePerLevel × Level.
  virtual float Value() const = 0;
  /// BaseCost + CostPerLevel × Level.
  virtual int Cost() const = 0;
  /// Sets the level from `dataManager` (0 when absent) through SetLevel, so it notifies once and
  /// writes the clamped level back. Null keeps the perk in memory. The store must outlive the perk.
  virtual void Init(IDataManager* dataManager) = 0;
  /// Clamps to MaxLevel, notifies, writes the entry. A negative level fails with
  /// "Cannot set a negative level for the perk " + name and changes nothing.
  virtual void SetLevel(int level) = 0;
  virtual void LevelUp() = 0;
  virtual void Reset() = 0;
  virtual bool IsMaxLevel() const = 0;
};

}  // namespace ORV::PrototypeTemplate
