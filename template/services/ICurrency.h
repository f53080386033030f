#pragma once
// A soft currency (coins): gained, spent only when affordable, mirrored into a store.

#include <string>

#include "template/core/EventSource.h"
#include "template/services/IDataManager.h"

namespace ORV::PrototypeTemplate {

/// Notification with the new value.
using CurrencyEvent = EventSource<int>;

class ICurrency {
 public:
  virtual ~ICurrency() = default;

  /// Subscribe / unsubscribe the value notification.
  virtual CurrencyEvent& OnValueChanged() = 0;
  virtual const std::string& CurrencyName() const = 0;
  virtual int Value() const = 0;
  /// Loads the value from `dataManager` (0 when absent), without notifying. Null keeps the
  /// currency in memory only. The store must outlive the currency.
  virtual void Init(IDataManager* dataManager) = 0;
  /// Sets the value, notifies, then writes the store entry.
  virtual void SetCurrency(int value) = 0;
  virtual void GainCurrency(int gain) = 0;
  /// Spends when Value >= spend and answers true; otherwise changes nothing and answers false.
  virtual bool SpendCurrency(int spend) = 0;
  virtual bool CanSpendCurrency(int spend) const = 0;
  /// SetCurrency(0).
  virtual void Reset() = 0;
};

}  // namespace ORV::PrototypeTemplate
