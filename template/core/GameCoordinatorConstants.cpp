/*
 * Keeps the deployment table at two levels, one slot per runtime and one default for the whole
 * process, and looks it up in that order. Both ways of storing a table validate it first, so a
 * rejected table leaves the earlier one in place. Lookups return references into the stored table,
 * not copies.
 */
#include "template/core/GameCoordinatorConstants.h"

#include <optional>
#include <stdexcept>

#include "engine/core/Runtime.h"
#include "template/core/DeploymentSettings.h"

namespace ORV::PrototypeTemplate {
namespace {

// The runtime's slot for the table: one per run, gone with the runtime (and with a test's
// simulation).
struct InstalledConstants {
  // Empty until Install fills it; Of then falls through to the process default.
  std::optional<GameCoordinatorConstants> constants;
};

// Built on first use, so it doesn't depend on the initialization order of other statics.
std::optional<GameCoordinatorConstants>& ProcessDefault() {
  static std::optional<GameCoordinatorConstants> constants;
  return constants;
}

}  // namespace

const GameCoordinatorConstants& GameCoordinatorConstants::Current() { return Of(Engine::Runtime::Current()); }

const GameCoordinatorConstants& GameCoordinatorConstants::Of(Engine::Runtime& runtime) {
  const auto* slot = runtime.FindService<InstalledConstants>();
  if (slot && slot->constants) return *slot->constants;
  if (ProcessDefault()) return *ProcessDefault();
  throw std::logic_error(
        "No deployment settings installed: load them (DeploymentSettings::Load) and install them with "
        "GameCoordinatorConstants::Install before the framework starts");
}

void GameCoordinatorConstants::SetProcessDefault(GameCoordinatorConstants constants) {
  DeploymentSettings::ValidateConstants(constants, DeploymentSettings::InstalledSource);
  ProcessDefault() = std::move(constants);
}

void GameCoordinatorConstants::Install(Engine::Runtime& runtime, GameCoordinatorConstants constants) {
  DeploymentSettings::ValidateConstants(constants, DeploymentSettings::InstalledSource);
  runtime.Service<InstalledConstants>().constants = std::move(constants);
}

}  // namespace ORV::PrototypeTemplate
