/*
 * Registers one bootstrap component per runtime and builds the services the rest of the framework
 * asks it for. Awake has to run first, since it records the instance; Init then needs that
 * instance and its store-distribution component, and fills the registry. The static accessors read
 * from the registry rather than from the component, and raise an error until Init is done. The
 * coordinator handed out still needs its own Init call with a config.
 */
#include "template/core/TemplateGraph.h"

#include <stdexcept>

#include "engine/core/Application.h"
#include "engine/core/GameObject.h"
#include "engine/core/Runtime.h"
#include "kit/base/devices/DeviceModule.h"
#include "kit/base/market/MarketDistributionBehaviour.h"
#include "kit/base/utils/Precondition.h"
#include "template/core/GameCoordinatorImpl.h"

namespace ORV::PrototypeTemplate {
namespace {

// The class-wide instance and flag, one pair per runtime so that each run (and each test's
// simulation) starts with no instance. The services Init made live here, not on the component:
// they serve the whole run, also should the bootstrap's object be destroyed.
struct TemplateGraphRegistry {
  // Turns null when the component is destroyed, while initDone stays true; Awake, Get and TryGet
  // all have to cope with that pair.
  Engine::Ref<TemplateGraph> instance;
  bool initDone = false;
  Engine::Ref<Kit::BaseKit::MarketDistributions::MarketDistributionBehaviour> marketDistributionBehaviour;
  std::shared_ptr<Kit::BaseKit::Devices::DeviceManager> deviceManager;
  std::shared_ptr<IGameCoordinator> gameCoordinator;
};

TemplateGraphRegistry& Registry() { return Engine::Runtime::Current().Service<TemplateGraphRegistry>(); }

// The registry once Init is done; else the error Get gives.
TemplateGraphRegistry& Initialised() {
  TemplateGraphRegistry& registry = Registry();
  // Before Init the instance picks the message: registered gives NotReadyMessage, none gives
  // NotInstantiatedMessage.
  if (!registry.initDone)
    throw std::logic_error(registry.instance ? TemplateGraph::NotReadyMessage : TemplateGraph::NotInstantiatedMessage);
  return registry;
}

}  // namespace

void TemplateGraph::Awake() {
  TemplateGraphRegistry& registry = Registry();
  // Both conditions count: after Init with the first object gone, instance is null but initDone is
  // true, so a new component falls to the branch below and is removed.
  if (!registry.instance && !registry.initDone) {
    registry.instance = this;
  } else if (registry.instance.Get() != this) {
    // There is no way back after Init: a later bootstrap would be one without services.
    Engine::Destroy(&gameObject());
    // Leaves before the object is marked to survive scene loads.
    return;
  }
  Engine::DontDestroyOnLoad(&gameObject());
  Engine::Application::SetTargetFrameRate(TargetFrameRate);
}

bool TemplateGraph::IsRegistered() { return static_cast<bool>(Registry().instance); }

TemplateGraph& TemplateGraph::Get() {
  TemplateGraphRegistry& registry = Registry();
  if (!registry.instance) throw std::logic_error(NotInstantiatedMessage);
  if (!registry.initDone) throw std::logic_error(NotReadyMessage);
  return *registry.instance;
}

void TemplateGraph::Init() {
  TemplateGraphRegistry& registry = Registry();
  // The overload checks this too; checking here first avoids asking for a device manager only to
  // fail.
  if (registry.initDone) throw std::logic_error(AlreadyInitMessage);
  Init(Kit::BaseKit::Devices::DeviceModule::ProvideDeviceManager());
}

void TemplateGraph::Init(std::shared_ptr<Kit::BaseKit::Devices::DeviceManager> deviceManager) {
  TemplateGraphRegistry& registry = Registry();
  if (registry.initDone) throw std::logic_error(AlreadyInitMessage);
  Kit::BaseKit::Utils::Precondition::CheckNotNull(deviceManager);
  if (!registry.instance) throw std::logic_error(NotInstantiatedMessage);
  TemplateGraph& graph = *registry.instance;
  Kit::BaseKit::Utils::Precondition::CheckNotNull(graph._marketDistributionBehaviour.Get(),
                                                  "TemplateGraph has no MarketDistributionBehaviour set");
  // Runs before the registry is touched, so an error from it leaves no half-filled set of services
  // behind.
  graph._marketDistributionBehaviour->Init(deviceManager);
  registry.marketDistributionBehaviour = graph._marketDistributionBehaviour;
  registry.deviceManager = std::move(deviceManager);
  registry.gameCoordinator = std::make_shared<GameCoordinatorImpl>();
  // Set last: if a step above throws, the accessors keep refusing and Init may be called again.
  registry.initDone = true;
}

TemplateGraph* TemplateGraph::TryGet() {
  // Registry needs a current runtime, so this test must come first for callers that run outside
  // one.
  if (!Engine::Runtime::TryCurrent()) return nullptr;
  TemplateGraphRegistry& registry = Registry();
  return registry.initDone ? registry.instance.Get() : nullptr;
}

Kit::BaseKit::MarketDistributions::MarketDistributionBehaviour& TemplateGraph::MarketDistributionBehaviour() {
  // The registry holds this component by Ref and does not own it, so it can vanish with its game
  // object, while the device manager and the coordinator are kept alive by shared pointers.
  auto* behaviour = Initialised().marketDistributionBehaviour.Get();
  if (!behaviour) throw std::logic_error("TemplateGraph's MarketDistributionBehaviour has been destroyed");
  return *behaviour;
}

const std::shared_ptr<Kit::BaseKit::Devices::DeviceManager>& TemplateGraph::DeviceManager() {
  return Initialised().deviceManager;
}

IGameCoordinator& TemplateGraph::GameCoordinator() { return *Initialised().gameCoordinator; }

void TemplateGraph::SetMarketDistributionBehaviour(
    Kit::BaseKit::MarketDistributions::MarketDistributionBehaviour* behaviour) {
  // Init reads this field once and copies it to the registry, so it must be set before Init; a
  // later change does not alter what the accessor returns.
  _marketDistributionBehaviour = behaviour;
}

}  // namespace ORV::PrototypeTemplate
