#pragma once
// A currency created in code with its name.

#include <string>

#include "template/core/NullableText.h"
#include "template/services/CurrencyCounter.h"

namespace ORV::PrototypeTemplate {

class CurrencyImpl : public CurrencyCounter {
 public:
  /// `currencyName` ("demo_currency") names the store key; null fails with "Object is null".
  explicit CurrencyImpl(NullableText currencyName);
  const std::string& CurrencyName() const override { return _currencyName; }

 private:
  std::string _currencyName;
};

}  // namespace ORV::PrototypeTemplate
