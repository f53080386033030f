/*
 * Works out the analytics settings from the device, the distribution region and the deployment
 * constants, and freezes them in a shared const object. The shorter GetPrototypeConfig takes the
 * constants installed on the current runtime and passes on to the longer one. That one derives the
 * prod, worldwide and android flags, lets ChooseAppKey and GetEventURL pick a key and an endpoint
 * with them, and calls the constructor, which copies the texts.
 */
#include "template/core/EventKitConfig.h"

#include "engine/core/Component.h"
#include "kit/base/devices/DeviceManager.h"
#include "kit/base/market/InstallationIdProvider.h"
#include "kit/base/market/MarketDistributionProvider.h"
#include "kit/base/utils/Precondition.h"

namespace ORV::PrototypeTemplate {
namespace {

using Kit::BaseKit::Utils::Precondition;

std::string Text(const NullableText& text) { return Precondition::CheckNotNull(text).value(); }

}  // namespace

// The checks sit in the initialiser list, so a null argument raises before an object exists and no
// half-filled configuration can be seen.
EventKitConfig::EventKitConfig(Engine::Component* host, DeviceManagerPtr deviceManager,
                               InstallationIdProviderPtr installationIdProvider, bool prod, bool wwConfig,
                               NullableText prototypeKey, NullableText attributionDevKey, NullableText eventURL,
                               NullableText xAppKey, NullableText iosAppId)
    : _host(Precondition::CheckNotNull(host)),
      _deviceManager(Precondition::CheckNotNull(std::move(deviceManager))),
      _installationIdProvider(Precondition::CheckNotNull(std::move(installationIdProvider))),
      _prod(prod),
      _wwConfig(wwConfig),
      _prototypeKey(Text(prototypeKey)),
      _attributionDevKey(Text(attributionDevKey)),
      _eventURL(Text(eventURL)),
      _xAppKey(Text(xAppKey)),
      _iosAppId(Text(iosAppId)) {}

std::shared_ptr<const EventKitConfig> EventKitConfig::GetPrototypeConfig(
    Engine::Component* host, DeviceManagerPtr deviceManager,
    const Kit::BaseKit::MarketDistributions::MarketDistributionProvider* marketDistribution, NullableText prototypeKey,
    NullableText iosStoreId) {
  // The arguments are checked before the constants are looked up, so a null reads as null.
  Precondition::CheckNotNull(host);
  Precondition::CheckNotNull(deviceManager);
  Precondition::CheckNotNull(marketDistribution);
  Precondition::CheckNotNull(prototypeKey);
  Precondition::CheckNotNull(iosStoreId);
  // Current raises std::logic_error when no settings are installed on the runtime.
  return GetPrototypeConfig(host, std::move(deviceManager), marketDistribution, std::move(prototypeKey),
                            std::move(iosStoreId), GameCoordinatorConstants::Current());
}

std::shared_ptr<const EventKitConfig> EventKitConfig::GetPrototypeConfig(
    Engine::Component* host, DeviceManagerPtr deviceManager,
    const Kit::BaseKit::MarketDistributions::MarketDistributionProvider* marketDistribution, NullableText prototypeKey,
    NullableText iosStoreId, const GameCoordinatorConstants& constants) {
  // Checked again because this overload is public and can be called directly, and both pointers
  // are dereferenced below.
  Precondition::CheckNotNull(host);
  Precondition::CheckNotNull(deviceManager);
  Precondition::CheckNotNull(marketDistribution);
  Precondition::CheckNotNull(prototypeKey);
  Precondition::CheckNotNull(iosStoreId);
  // IsEditor is asked only when the build is not a development build.
  const bool prod = !deviceManager->IsDevelopmentBuild() && !deviceManager->IsEditor();
  // Every distribution other than WorldWide takes the China key and endpoint.
  const bool worldwide =
      marketDistribution->GetCountryDistribution() == Kit::BaseKit::MarketDistributions::CountryDistribution::WorldWide;
  const bool android = deviceManager->GetDeviceTarget() == Kit::BaseKit::Devices::DeviceTarget::Android;
  // Both references point into `constants`; the constructor copies the texts, so later changes to
  // the installed settings do not reach a finished configuration.
  const std::string& appKey = ChooseAppKey(android, worldwide, constants);
  const std::string& eventUrl = GetEventURL(prod, worldwide, constants);
  auto installationIds = std::make_shared<Kit::BaseKit::InstallationIdProvider>();
  // The device manager is moved here, after its last query above. Example: an Android build that
  // is neither development nor editor, distributed worldwide, gets AppKeyAndroidWw and
  // EventsUrlProdWw.
  return std::make_shared<const EventKitConfig>(host, std::move(deviceManager), std::move(installationIds), prod,
                                                worldwide, std::move(prototypeKey), constants.AttributionDevKey,
                                                eventUrl, appKey, std::move(iosStoreId));
}

const std::string& EventKitConfig::ChooseAppKey(bool android, bool worldwide,
                                                const GameCoordinatorConstants& constants) {
  if (android) return worldwide ? constants.AppKeyAndroidWw : constants.AppKeyAndroidCn;
  return worldwide ? constants.AppKeyIosWw : constants.AppKeyIosCn;
}

// The result refers into `constants` and is valid as long as that table. A development build for
// China (prod false, worldwide false) yields EventsUrlDevCn.
const std::string& EventKitConfig::GetEventURL(bool prod, bool worldwide, const GameCoordinatorConstants& constants) {
  if (prod) return worldwide ? constants.EventsUrlProdWw : constants.EventsUrlProdCn;
  return worldwide ? constants.EventsUrlDevWw : constants.EventsUrlDevCn;
}

}  // namespace ORV::PrototypeTemplate
