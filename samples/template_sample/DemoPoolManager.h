#pragma once
// The sample's pools: cubes and explosion effects, each made from its template on demand (none in
// advance), held under the pool manager's object.

#include <memory>

#include "engine/core/Component.h"
#include "engine/core/Prefab.h"
#include "engine/fx/ParticleEffect.h"
#include "template/services/PoolImpl.h"

namespace ORV::PrototypeTemplate::Demo {

class DemoCube;

class DemoPoolManager : public Engine::Component {
 public:
  // Templates, set when the scene is built; they must outlive the pools.
  Engine::Prefab _demoCubeTemplate;
  Engine::Prefab _explosionFXTemplate;

  /// Empty until Init.
  std::unique_ptr<IPool<DemoCube>> DemoCubePool;
  std::unique_ptr<IPool<Engine::ParticleEffect>> ExplosionFXPool;

  /// Makes both pools (0 instances in advance, this component as parent).
  void Init();
};

}  // namespace ORV::PrototypeTemplate::Demo
