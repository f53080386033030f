/*
 * Builds a currency from a designer's asset: FromAsset loads the JSON object and LoadFields takes
 * its name, with the file path carried along for error messages.
 */
#include "template/services/CurrencySOImpl.h"

#include "engine/json/Reader.h"
#include "template/services/DesignerAsset.h"

namespace ORV::PrototypeTemplate {

std::unique_ptr<CurrencySOImpl> CurrencySOImpl::FromAsset(const std::filesystem::path& file) {
  auto currency = std::make_unique<CurrencySOImpl>();
  currency->LoadFields(LoadDesignerAsset(file), file.string());
  return currency;
}

void CurrencySOImpl::LoadFields(const Engine::Json::Document& asset, std::string_view context) {
  // If RequiredName throws, the assignment never runs and the old name stays.
  _currencyName = RequiredName(asset, "currencyName", context);
}

}  // namespace ORV::PrototypeTemplate
