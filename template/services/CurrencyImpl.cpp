/*
 * Takes the currency's name at construction, checking it for null before the value is read.
 */
#include "template/services/CurrencyImpl.h"

#include "kit/base/utils/Precondition.h"

namespace ORV::PrototypeTemplate {

CurrencyImpl::CurrencyImpl(NullableText currencyName)
    : _currencyName(Kit::BaseKit::Utils::Precondition::CheckNotNull(currencyName).value()) {}

}  // namespace ORV::PrototypeTemplate
