#pragma once
// The framework's deployment table: keys and endpoints of the analytics services. The values are
// settings of the product, never source: they come from the deployment settings file
// (DeploymentSettings) and are installed with them on the runtime at start-up.

#include <string>

namespace Engine {
class Runtime;
}

namespace ORV::PrototypeTemplate {

struct GameCoordinatorConstants {
  /// Developer key of the install-attribution SDK: 22 letters and digits. Secret.
  std::string AttributionDevKey;
  /// Application id sent with every session ping ("games_prototypes").
  std::string XAppID = "games_prototypes";
  /// Application keys, 64 letters and digits each. Secret.
  std::string AppKeyAndroidWw;
  std::string AppKeyAndroidCn;
  std::string AppKeyIosWw;
  std::string AppKeyIosCn;
  /// Event endpoints (path "/ev").
  std::string EventsUrlProdWw;
  std::string EventsUrlProdCn;
  std::string EventsUrlDevWw;
  std::string EventsUrlDevCn;
  /// Session endpoints (path "/ping").
  std::string SessionUrlProd;
  std::string SessionUrlDev;

  /// The table of the deployment settings installed on `runtime` (or the current one) with
  /// DeploymentSettings::Install. Raises std::logic_error naming the missing step when there are
  /// none.
  static const GameCoordinatorConstants& Current();
  static const GameCoordinatorConstants& Of(const Engine::Runtime& runtime);
};

}  // namespace ORV::PrototypeTemplate
