#include "samples/kit_sample/BaseKitExemple.h"

#include <stdexcept>

#include "engine/core/GameObject.h"
#include "engine/log/Log.h"
#include "kit/base/devices/DeviceEnums.h"

namespace ORV::Kit::BaseKit {

void BaseKitExemple::Start() {
  deviceManager = std::make_shared<Devices::DeviceManagerImpl>("test", "FR");
  installationIdProvider = std::make_shared<InstallationIdProvider>();
  marketDistribution = gameObject().GetComponent<MarketDistributions::MarketDistributionBehaviour>();
  if (marketDistribution) marketDistribution->Init(deviceManager);
}

const char* BaseKitExemple::ScreenRatioName(ScreenRatio ratio) {
  switch (ratio) {
    case ScreenRatio::ratio_16_9:
      return "ratio_16_9";
    case ScreenRatio::ratio_4_3:
      return "ratio_4_3";
    case ScreenRatio::ratio_18_9:
      return "ratio_18_9";
  }
  throw std::out_of_range("not a ScreenRatio");
}

std::string BaseKitExemple::ScreenRatioLine() const {
  if (!deviceManager) throw std::logic_error("BaseKitExemple has not started");
  return std::string("Screen ratio : ") + ScreenRatioName(deviceManager->GetScreenRatio());
}

std::string BaseKitExemple::InstallationIdLine() const {
  if (!installationIdProvider) throw std::logic_error("BaseKitExemple has not started");
  return "installation id : " + installationIdProvider->GetInstallationId();
}

std::string BaseKitExemple::MarketDistributionLine() const {
  if (!marketDistribution) throw std::logic_error("BaseKitExemple has no MarketDistributionBehaviour");
  return std::string("build Target ") + Devices::ToString(Devices::DeviceManagerImpl::DeviceTargetOf(build.target)) +
         " market distribution " + MarketDistributions::ToString(marketDistribution->GetStoreDistribution()) +
         " running type" + ToString(Devices::DeviceManagerImpl::RuntimeTypeOf(build.runtime));
}

void BaseKitExemple::PrintScreenRatio() { Engine::Log::Info(ScreenRatioLine()); }
void BaseKitExemple::PrintInstallationId() { Engine::Log::Info(InstallationIdLine()); }
void BaseKitExemple::PrintMarketDistribution() { Engine::Log::Info(MarketDistributionLine()); }

}  // namespace ORV::Kit::BaseKit
