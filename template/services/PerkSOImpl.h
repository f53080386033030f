#pragma once
// A perk whose parameters are set by the designer in an asset file:
//   {"perkName": "Speed", "baseValue": 1.5, "valuePerLevel": 0.5,
//    "baseCost": 100, "costPerLevel": 50, "maxLevel": 3}

#include <filesystem>
#include <memory>

#include "engine/json/Document.h"
#include "template/services/PerkCounter.h"

namespace ORV::PrototypeTemplate {

class PerkSOImpl : public PerkCounter {
 public:
  /// A blank asset: no name, every parameter 0.
  PerkSOImpl() = default;
  /// Reads the asset file; a malformed one raises an error naming the file and the field.
  static std::unique_ptr<PerkSOImpl> FromAsset(const std::filesystem::path& file);
  /// Reads the designer fields from `asset` (its file and field path name it in errors). Every
  /// field is required and no other is allowed; the name must not be empty and maxLevel not
  /// negative.
  void LoadFields(const Engine::Json::Value& asset);

  /// Lower-cased name + "_level", with no prefix.
  std::string StoreKey() const override { return LowerName() + "_level"; }
};

}  // namespace ORV::PrototypeTemplate
