/*
 * Loads a currency's name from a designer asset, with ReadDesignerAsset handing the parsed value
 * to LoadFields.
 */
#include "template/services/CurrencySOImpl.h"

#include "engine/json/Value.h"
#include "template/services/DesignerAsset.h"

namespace ORV::PrototypeTemplate {

std::unique_ptr<CurrencySOImpl> CurrencySOImpl::FromAsset(const std::filesystem::path& file) {
  auto currency = std::make_unique<CurrencySOImpl>();
  ReadDesignerAsset(file, [&](const Engine::Json::Value& asset) { currency->LoadFields(asset); });
  return currency;
}

void CurrencySOImpl::LoadFields(const Engine::Json::Value& asset) {
  // Any other field is refused before the name is read, so a misspelt one cannot pass unnoticed.
  asset.Only({"currencyName"});
  _currencyName = RequiredName(asset, "currencyName");
}

}  // namespace ORV::PrototypeTemplate
