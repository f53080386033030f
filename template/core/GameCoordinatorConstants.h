#pragma once
// The framework's deployment table: keys and endpoints of the analytics services. The values are
// settings of the product, never source: they come from the deployment settings file
// (DeploymentSettings) and are installed on the runtime at start-up.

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

  /// The table installed on `runtime` (or the current one), else the process default. Raises
  /// std::logic_error naming the missing step when there is neither.
  static const GameCoordinatorConstants& Current();
  static const GameCoordinatorConstants& Of(Engine::Runtime& runtime);
  /// Installs `constants` on `runtime` for the rest of its life (replacing earlier ones). Checked
  /// first with the settings file's rules: raises DeploymentSettingsError and installs nothing.
  static void Install(Engine::Runtime& runtime, GameCoordinatorConstants constants);
  /// The table every runtime without its own uses (an app sets it from its settings file before
  /// it creates its loop). Checked as Install checks.
  static void SetProcessDefault(GameCoordinatorConstants constants);
};

}  // namespace ORV::PrototypeTemplate
