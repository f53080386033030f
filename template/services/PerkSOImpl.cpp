/*
 * Turns a designer asset into a perk: FromAsset loads the document, and LoadFields validates it
 * and hands the result to the shared base.
 */
#include "template/services/PerkSOImpl.h"

#include "engine/json/Reader.h"
#include "template/services/DesignerAsset.h"

namespace ORV::PrototypeTemplate {

std::unique_ptr<PerkSOImpl> PerkSOImpl::FromAsset(const std::filesystem::path& file) {
  auto perk = std::make_unique<PerkSOImpl>();
  perk->LoadFields(LoadDesignerAsset(file), file.string());
  return perk;
}

void PerkSOImpl::LoadFields(const Engine::Json::Document& asset, std::string_view context) {
  using Engine::Json::Field;
  // Filled locally and handed over last, so a field that throws leaves the perk's previous
  // parameters intact.
  PerkParameters parameters;
  parameters.perkName = RequiredName(asset, "perkName", context);
  parameters.baseValue = Field<float>(asset, "baseValue", context);
  parameters.valuePerLevel = Field<float>(asset, "valuePerLevel", context);
  parameters.baseCost = Field<int>(asset, "baseCost", context);
  parameters.costPerLevel = Field<int>(asset, "costPerLevel", context);
  parameters.maxLevel = Field<int>(asset, "maxLevel", context);
  // A negative maximum would make SetLevel(0) clamp below zero. Zero is accepted: such a perk
  // stays at level 0.
  if (parameters.maxLevel < 0) {
    throw Engine::Json::FieldError(Engine::Json::FieldWhere(context, "maxLevel") + ": must be 0 or more, got " +
                                   std::to_string(parameters.maxLevel));
  }
  SetParameters(std::move(parameters));
}

}  // namespace ORV::PrototypeTemplate
