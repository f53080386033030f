#pragma once
// The immutable bundle of settings the game coordinator starts the analytics services with, and
// the rules that derive it from the build kind, the device and the distribution region.
//
//   auto config = EventKitConfig::GetPrototypeConfig(host, TemplateGraph::DeviceManager(),
//       TemplateGraph::MarketDistributionBehaviour(), "prototype_template", "1234567890");
//   TemplateGraph::GameCoordinator().Init(config);

#include <memory>
#include <string>

#include "engine/core/Ref.h"
#include "template/core/GameCoordinatorConstants.h"
#include "template/core/NullableText.h"

namespace Engine {
class Component;
}
namespace ORV::Kit::BaseKit {
class InstallationIdProvider;
namespace Devices {
class DeviceManager;
}
namespace MarketDistributions {
class MarketDistributionProvider;
}
}  // namespace ORV::Kit::BaseKit

namespace ORV::PrototypeTemplate {

class EventKitConfig {
 public:
  using DeviceManagerPtr = std::shared_ptr<Kit::BaseKit::Devices::DeviceManager>;
  using InstallationIdProviderPtr = std::shared_ptr<Kit::BaseKit::InstallationIdProvider>;

  /// The ten values in order; any null reference or text raises "Object is null".
  EventKitConfig(Engine::Component* host, DeviceManagerPtr deviceManager,
                 InstallationIdProviderPtr installationIdProvider, bool prod, bool wwConfig, NullableText prototypeKey,
                 NullableText attributionDevKey, NullableText eventURL, NullableText xAppKey, NullableText iosAppId);

  /// Derives a complete configuration with the constants installed on the current runtime. Any
  /// null argument raises "Object is null".
  static std::shared_ptr<const EventKitConfig> GetPrototypeConfig(
      Engine::Component* host, DeviceManagerPtr deviceManager,
      const Kit::BaseKit::MarketDistributions::MarketDistributionProvider* marketDistribution,
      NullableText prototypeKey, NullableText iosStoreId);
  /// The same with the given constants (tests, tools).
  static std::shared_ptr<const EventKitConfig> GetPrototypeConfig(
      Engine::Component* host, DeviceManagerPtr deviceManager,
      const Kit::BaseKit::MarketDistributions::MarketDistributionProvider* marketDistribution,
      NullableText prototypeKey, NullableText iosStoreId, const GameCoordinatorConstants& constants);

  /// Android → AppKeyAndroidWw / AppKeyAndroidCn, otherwise (iOS, NotSupported) the iOS keys.
  static const std::string& ChooseAppKey(bool android, bool worldwide, const GameCoordinatorConstants& constants);
  /// prod → EventsUrlProdWw / EventsUrlProdCn, otherwise the development ones.
  static const std::string& GetEventURL(bool prod, bool worldwide, const GameCoordinatorConstants& constants);

  /// The component the services run their routines on (empty once it is destroyed).
  Engine::Component* Host() const { return _host.Get(); }
  const DeviceManagerPtr& DeviceManager() const { return _deviceManager; }
  const InstallationIdProviderPtr& InstallationIdProvider() const { return _installationIdProvider; }
  /// Neither a development build nor the editor.
  bool Prod() const { return _prod; }
  /// Worldwide distribution (false: China).
  bool WwConfig() const { return _wwConfig; }
  const std::string& PrototypeKey() const { return _prototypeKey; }
  const std::string& AttributionDevKey() const { return _attributionDevKey; }
  const std::string& EventURL() const { return _eventURL; }
  const std::string& XAppKey() const { return _xAppKey; }
  const std::string& IosAppId() const { return _iosAppId; }

 private:
  Engine::Ref<Engine::Component> _host;
  DeviceManagerPtr _deviceManager;
  InstallationIdProviderPtr _installationIdProvider;
  bool _prod;
  bool _wwConfig;
  std::string _prototypeKey;
  std::string _attributionDevKey;
  std::string _eventURL;
  std::string _xAppKey;
  std::string _iosAppId;
};

}  // namespace ORV::PrototypeTemplate
