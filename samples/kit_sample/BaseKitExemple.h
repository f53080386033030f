#pragma once
// The base kit's sample screen: prints the screen ratio, the installation id and the build's store
// distribution to the engine log (each bound to a button of the sample).

#include <memory>
#include <string>

#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/device/BuildProfile.h"
#include "kit/base/devices/DeviceManagerImpl.h"
#include "kit/base/market/InstallationIdProvider.h"
#include "kit/base/market/MarketDistributionBehaviour.h"

namespace ORV::Kit::BaseKit {

class BaseKitExemple : public Engine::Component {
 public:
  /// The build whose device target and runtime type are printed (the build's own by default).
  Engine::BuildProfile build = Engine::BuildProfile::Default();

  std::shared_ptr<Devices::DeviceManagerImpl> deviceManager;
  std::shared_ptr<InstallationIdProvider> installationIdProvider;
  Engine::Ref<MarketDistributions::MarketDistributionBehaviour> marketDistribution;

  /// A device manager for device type "test" in "FR", a new installation id provider, and the
  /// store-distribution component on the same object initialised with that device manager.
  void Start() override;

  /// Logs "Screen ratio : " + the ratio's name ("ratio_16_9").
  void PrintScreenRatio();
  /// Logs "installation id : " + the id.
  void PrintInstallationId();
  /// Logs "build Target " + device target + " market distribution " + store + " running type" +
  /// runtime type, the target and runtime being the build's.
  void PrintMarketDistribution();

  /// The three lines as they are logged.
  std::string ScreenRatioLine() const;
  std::string InstallationIdLine() const;
  std::string MarketDistributionLine() const;
  /// "ratio_16_9", "ratio_4_3", "ratio_18_9".
  static const char* ScreenRatioName(ScreenRatio ratio);
};

}  // namespace ORV::Kit::BaseKit
