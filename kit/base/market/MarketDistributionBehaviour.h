#pragma once
// The scene component that knows the build's store, refuses a build whose platform and store do
// not match, and answers whether the device is in China.

#include <memory>

#include "engine/core/Component.h"
#include "kit/base/devices/DeviceManager.h"
#include "kit/base/market/MarketDistributionProvider.h"

namespace ORV::Kit::BaseKit::MarketDistributions {

class MarketDistributionBehaviour : public Engine::Component, public MarketDistributionProvider {
 public:
  static constexpr const char* ChinaCountryCode = "CN";
  static constexpr const char* InvalidBuildMessage =
      "Impossible runTime type and storeDistribution. Please do not forget to set thedrop down in "
      "the ApplicationGraph > StoreDistributionBehaviour";

  /// Keeps the device manager (null raises "Object is null") and validates the build: an invalid
  /// runtime/store pair is logged and terminates the application as a fatal error.
  void Init(std::shared_ptr<Devices::DeviceManager> deviceManager);

  StoreDistribution GetStoreDistribution() const override { return distribution; }
  /// China when the device manager's country code is exactly "CN". Raises std::logic_error before
  /// Init.
  CountryDistribution GetCountryDistribution() const override;

  /// Whether a build for `runtime` may ship through `store`: Android-Google, Ios-Apple, and the
  /// editor with either. Values outside the enums raise std::out_of_range.
  static bool IsValidBuild(RuntimeType runtime, StoreDistribution store);

  /// The store of this build (designer-set; Google in the Android build).
  StoreDistribution distribution = StoreDistributionHandler::current;

 private:
  std::shared_ptr<Devices::DeviceManager> _deviceManager;
};

}  // namespace ORV::Kit::BaseKit::MarketDistributions
