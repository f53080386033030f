#pragma once
// Through which store the build is distributed, and which market the device is in.

namespace ORV::Kit::BaseKit::MarketDistributions {

enum class StoreDistribution { Google = 0, Apple = 1 };
enum class CountryDistribution { WorldWide = 0, China = 1 };

/// The store of this build.
struct StoreDistributionHandler {
  static constexpr StoreDistribution current = StoreDistribution::Google;
};

/// "Google" or "Apple".
const char* ToString(StoreDistribution distribution);
/// "WorldWide" or "China".
const char* ToString(CountryDistribution distribution);

}  // namespace ORV::Kit::BaseKit::MarketDistributions
