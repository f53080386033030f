#pragma once
// A perk created in code with all its parameters.

#include "template/core/NullableText.h"
#include "template/services/PerkCounter.h"

namespace ORV::PrototypeTemplate {

class PerkImpl : public PerkCounter {
 public:
  /// A null name fails with "Object is null". PerkImpl("Speed", 1.5f, 0.5f, 100, 50, 3).
  PerkImpl(NullableText perkName, float baseValue, float valuePerLevel, int baseCost, int costPerLevel, int maxLevel);

  /// "Perks_" + lower-cased name + "_level".
  std::string StoreKey() const override { return "Perks_" + LowerName() + "_level"; }
};

}  // namespace ORV::PrototypeTemplate
