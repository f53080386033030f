/*
 * Gives the store and country distribution enums their fixed texts, with "Unknown" for a value
 * outside the enumerators.
 */
#include "kit/base/market/StoreDistribution.h"

namespace ORV::Kit::BaseKit::MarketDistributions {

const char* ToString(StoreDistribution distribution) {
  switch (distribution) {
    case StoreDistribution::Google:
      return "Google";
    case StoreDistribution::Apple:
      return "Apple";
  }
  // Kept after the switch rather than as a default label, so compilers can warn about an unhandled
  // enumerator.
  return "Unknown";
}

const char* ToString(CountryDistribution distribution) {
  switch (distribution) {
    case CountryDistribution::WorldWide:
      return "WorldWide";
    case CountryDistribution::China:
      return "China";
  }
  return "Unknown";
}

}  // namespace ORV::Kit::BaseKit::MarketDistributions
