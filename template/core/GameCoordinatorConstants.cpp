/*
 * Gives access to the constants inside the deployment settings installed on a runtime, keeping no
 * copy, so a missing installation raises in DeploymentSettings::Of.
 */
#include "template/core/GameCoordinatorConstants.h"

#include "engine/core/Runtime.h"
#include "template/core/DeploymentSettings.h"

namespace ORV::PrototypeTemplate {

const GameCoordinatorConstants& GameCoordinatorConstants::Current() { return Of(Engine::Runtime::Current()); }

const GameCoordinatorConstants& GameCoordinatorConstants::Of(const Engine::Runtime& runtime) {
  return DeploymentSettings::Of(runtime).constants;
}

}  // namespace ORV::PrototypeTemplate
