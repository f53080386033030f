/*
 * Builds a perk from a JSON asset: FromAsset passes the parsed value to LoadFields, which gathers
 * every field before SetParameters takes the set.
 */
#include "template/services/PerkSOImpl.h"

#include "engine/json/Value.h"
#include "template/services/DesignerAsset.h"

namespace ORV::PrototypeTemplate {

std::unique_ptr<PerkSOImpl> PerkSOImpl::FromAsset(const std::filesystem::path& file) {
  auto perk = std::make_unique<PerkSOImpl>();
  // If reading raises, the unique_ptr frees the half-loaded perk.
  ReadDesignerAsset(file, [&](const Engine::Json::Value& asset) { perk->LoadFields(asset); });
  return perk;
}

void PerkSOImpl::LoadFields(const Engine::Json::Value& asset) {
  asset.Only({"perkName", "baseValue", "valuePerLevel", "baseCost", "costPerLevel", "maxLevel"});
  PerkParameters parameters;
  parameters.perkName = RequiredName(asset, "perkName");
  parameters.baseValue = asset.Get<float>("baseValue");
  parameters.valuePerLevel = asset.Get<float>("valuePerLevel");
  parameters.baseCost = asset.Get<int>("baseCost");
  parameters.costPerLevel = asset.Get<int>("costPerLevel");
  parameters.maxLevel = asset.Get<int>("maxLevel", Engine::Json::Range::AtLeast(0));
  // Applied last and in one call, so a field that raises above leaves the perk's earlier
  // parameters as they were.
  SetParameters(std::move(parameters));
}

}  // namespace ORV::PrototypeTemplate
