/*
 * Keeps a balance in memory and passes gains and spends through SetCurrency, which announces and
 * stores the value.
 */
#include "template/services/CurrencyCounter.h"

#include "template/services/StoredInt.h"

namespace ORV::PrototypeTemplate {

void CurrencyCounter::Init(IDataManager* dataManager) {
  _dataManager = dataManager;
  _value = ReadStoredInt32(_dataManager, StoreKey()).value_or(0);
}

void CurrencyCounter::SetCurrency(int value) {
  _value = value;
  // Listeners hear the new value before the store entry is written.
  _onValueChanged.Raise(value);
  // Without a data manager the change stays in memory only.
  if (_dataManager) _dataManager->SetData(StoreKey(), _value);
}

// Added in 64 bits, so the sum cannot overflow before Saturate.
void CurrencyCounter::GainCurrency(int gain) { SetCurrency(Saturate(static_cast<std::int64_t>(_value) + gain)); }

bool CurrencyCounter::SpendCurrency(int spend) {
  if (_value < spend) return false;
  SetCurrency(Saturate(static_cast<std::int64_t>(_value) - spend));
  return true;
}

}  // namespace ORV::PrototypeTemplate
