#include "kit/event/StoreDistributionEventColumnAdditionalDataProvider.h"

#include <stdexcept>

#include "kit/base/utils/Precondition.h"

namespace ORV::Kit::EventKit {

using BaseKit::MarketDistributions::StoreDistribution;

StoreDistributionEventColumnAdditionalDataProvider::StoreDistributionEventColumnAdditionalDataProvider(
    std::shared_ptr<BaseKit::MarketDistributions::MarketDistributionProvider> marketDistributionProvider)
    : _marketDistributionProvider(BaseKit::Utils::Precondition::CheckNotNull(std::move(marketDistributionProvider))) {}

std::vector<AppConfig> StoreDistributionEventColumnAdditionalDataProvider::GetAppConfigs() {
  // The provider is asked once per entry, as each entry stands on its own.
  AppConfig store{{"key", "store_distribution"}, {"value", StoreName()}};
  AppConfig services{{"key", "mobile_services"}, {"value", StoreName()}};
  return {std::move(store), std::move(services)};
}

std::string StoreDistributionEventColumnAdditionalDataProvider::StoreName() const {
  switch (_marketDistributionProvider->GetStoreDistribution()) {
    case StoreDistribution::Google:
      return "google";
    case StoreDistribution::Apple:
      return "apple";
  }
  throw std::out_of_range("storeDistribution: unknown store distribution value");
}

}  // namespace ORV::Kit::EventKit
