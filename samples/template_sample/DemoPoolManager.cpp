/*
 * Each pool receives the address of a template member here, so those members must stay in place
 * while it exists.
 */
#include "samples/template_sample/DemoPoolManager.h"

#include "samples/template_sample/DemoCube.h"

namespace ORV::PrototypeTemplate::Demo {

void DemoPoolManager::Init() {
  DemoCubePool = std::make_unique<PoolImpl<DemoCube>>(&_demoCubeTemplate, 0, this);
  ExplosionFXPool = std::make_unique<PoolImpl<Engine::ParticleEffect>>(&_explosionFXTemplate, 0, this);
}

}  // namespace ORV::PrototypeTemplate::Demo
