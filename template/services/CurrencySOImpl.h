#pragma once
// A currency whose name is set by the designer in an asset file:
//   {"currencyName": "demo_currency"}

#include <filesystem>
#include <memory>
#include <string>

#include "engine/json/Document.h"
#include "template/services/CurrencyCounter.h"

namespace ORV::PrototypeTemplate {

class CurrencySOImpl : public CurrencyCounter {
 public:
  /// An asset with no name yet (the designer's blank).
  CurrencySOImpl() = default;
  /// Reads the asset file; a malformed one raises an error naming the file and the field.
  static std::unique_ptr<CurrencySOImpl> FromAsset(const std::filesystem::path& file);
  /// Reads the asset's designer field from `asset` (its file and field path name it in errors):
  /// the required, non-empty currencyName, and nothing else.
  void LoadFields(const Engine::Json::Value& asset);

  const std::string& CurrencyName() const override { return _currencyName; }

 private:
  std::string _currencyName;
};

}  // namespace ORV::PrototypeTemplate
