/*
 * Builds a perk in code by packing its arguments for the shared base.
 */
#include "template/services/PerkImpl.h"

#include "kit/base/utils/Precondition.h"

namespace ORV::PrototypeTemplate {

// The null check runs before value() unwraps the name and before the base is constructed.
PerkImpl::PerkImpl(NullableText perkName, float baseValue, float valuePerLevel, int baseCost, int costPerLevel,
                   int maxLevel)
    : PerkCounter(PerkParameters{Kit::BaseKit::Utils::Precondition::CheckNotNull(perkName).value(), baseValue,
                                 valuePerLevel, baseCost, costPerLevel, maxLevel}) {}

}  // namespace ORV::PrototypeTemplate
