#pragma once

#include "kit/base/market/StoreDistribution.h"

namespace ORV::Kit::BaseKit::MarketDistributions {

/// Answers the store of the build and the worldwide/China switch.
class MarketDistributionProvider {
 public:
  virtual ~MarketDistributionProvider() = default;
  /// The store the build is distributed through.
  virtual StoreDistribution GetStoreDistribution() const = 0;
  /// China when the device is in China ("CN"), else WorldWide.
  virtual CountryDistribution GetCountryDistribution() const = 0;
};

}  // namespace ORV::Kit::BaseKit::MarketDistributions
