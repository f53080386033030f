/*
 * Checks at Init that the build's runtime matches its store, then tells from the device manager's
 * country code which market applies. Init must come before the country query, while the store can
 * be read at any time.
 */
#include "kit/base/market/MarketDistributionBehaviour.h"

#include <stdexcept>
#include <string>
#include <utility>

#include "engine/core/Application.h"
#include "engine/log/Log.h"
#include "kit/base/utils/Precondition.h"

namespace ORV::Kit::BaseKit::MarketDistributions {

void MarketDistributionBehaviour::Init(std::shared_ptr<Devices::DeviceManager> deviceManager) {
  _deviceManager = Utils::Precondition::CheckNotNull(std::move(deviceManager));
  // Reads the store as it is now, so distribution has to be set before Init; a later change is not
  // validated.
  if (IsValidBuild(_deviceManager->GetRuntimeType(), distribution)) return;
  Engine::Log::Error(InvalidBuildMessage);
  Engine::Application::ForceCrash(InvalidBuildMessage);
}

CountryDistribution MarketDistributionBehaviour::GetCountryDistribution() const {
  if (!_deviceManager)
    throw std::logic_error("MarketDistributionBehaviour.Init must be called before GetCountryDistribution");
  // Asks the device manager at each call and compares exactly, so "cn" or an empty code means
  // WorldWide.
  return _deviceManager->GetDeviceCountryCode() == ChinaCountryCode ? CountryDistribution::China
                                                                    : CountryDistribution::WorldWide;
}

bool MarketDistributionBehaviour::IsValidBuild(RuntimeType runtime, StoreDistribution store) {
  // Checked ahead of the runtime, so even the editor, which accepts either store, raises for an
  // unknown one.
  if (store != StoreDistribution::Google && store != StoreDistribution::Apple)
    throw std::out_of_range("storeDistribution out of range: " + std::to_string(static_cast<int>(store)));
  switch (runtime) {
    case RuntimeType::Android:
      return store == StoreDistribution::Google;
    case RuntimeType::Ios:
      return store == StoreDistribution::Apple;
    case RuntimeType::Editor:
      return true;
    case RuntimeType::NotSupported:
      return false;
  }
  throw std::out_of_range("runTime type out of range: " + std::to_string(static_cast<int>(runtime)));
}

}  // namespace ORV::Kit::BaseKit::MarketDistributions
