#pragma once
// The behaviour both currency variants share; they differ only in where the name comes from.

#include <string>

#include "template/services/ICurrency.h"

namespace ORV::PrototypeTemplate {

class CurrencyCounter : public ICurrency {
 public:
  CurrencyEvent& OnValueChanged() override { return _onValueChanged; }
  int Value() const override { return _value; }
  void Init(IDataManager* dataManager) override;
  void SetCurrency(int value) override;
  void GainCurrency(int gain) override;
  bool SpendCurrency(int spend) override;
  bool CanSpendCurrency(int spend) const override { return _value >= spend; }
  void Reset() override { SetCurrency(0); }

  /// "Currency_" + name + "_value".
  std::string StoreKey() const { return "Currency_" + CurrencyName() + "_value"; }

 private:
  Event<int> _onValueChanged;
  int _value = 0;
  IDataManager* _dataManager = nullptr;
};

}  // namespace ORV::PrototypeTemplate
