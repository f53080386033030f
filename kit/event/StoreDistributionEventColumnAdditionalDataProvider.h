#pragma once
// Configuration entries naming the build's store: store_distribution and mobile_services, each
// "google" or "apple".

#include <memory>
#include <vector>

#include "kit/base/market/MarketDistributionProvider.h"
#include "kit/event/EventColumnAdditionalDataProvider.h"

namespace ORV::Kit::EventKit {

class StoreDistributionEventColumnAdditionalDataProvider : public EventColumnAdditionalDataProvider {
 public:
  /// A null provider raises "Object is null".
  explicit StoreDistributionEventColumnAdditionalDataProvider(
      std::shared_ptr<BaseKit::MarketDistributions::MarketDistributionProvider> marketDistributionProvider);

  /// {key: store_distribution, value: google|apple}, {key: mobile_services, value: google|apple}.
  /// A store outside the enum raises std::out_of_range.
  std::vector<AppConfig> GetAppConfigs() override;

 private:
  std::string StoreName() const;
  std::shared_ptr<BaseKit::MarketDistributions::MarketDistributionProvider> _marketDistributionProvider;
};

}  // namespace ORV::Kit::EventKit
