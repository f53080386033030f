/*
 * Gives the sample static access to its managers and services through one registered instance.
 * Awake registers that instance, Init builds the services and sets the ready flag, and from then
 * on each accessor goes through Get, which throws if either step is lacking. The instance and flag
 * live in a registry owned by the current runtime rather than in plain statics. Managers are scene
 * links that can be destroyed, so they are checked on every access; services are owned here.
 */
#include "samples/template_sample/DemoGraph.h"

#include <stdexcept>
#include <string>

#include "engine/core/GameObject.h"
#include "engine/core/Runtime.h"
#include "samples/template_sample/DemoCameraManager.h"
#include "samples/template_sample/DemoFlowManager.h"
#include "samples/template_sample/DemoGameManager.h"
#include "samples/template_sample/DemoPoolManager.h"
#include "samples/template_sample/DemoUIManager.h"
#include "template/core/TemplateGraph.h"
#include "template/services/CurrencyImpl.h"
#include "template/services/DataManagerImpl.h"
#include "template/services/HapticManagerImpl.h"
#include "template/services/LevelImpl.h"

namespace ORV::PrototypeTemplate::Demo {
namespace {

// The class-wide instance and flag, one pair per runtime so that every run starts with none.
struct DemoGraphRegistry {
  Engine::Ref<DemoGraph> instance;
  bool initDone = false;
};

DemoGraphRegistry& Registry() { return Engine::Runtime::Current().Service<DemoGraphRegistry>(); }

// Turns an empty link into an exception that names the manager, instead of a null dereference at
// the caller.
template <typename T>
T& Linked(const Engine::Ref<T>& link, const char* name) {
  T* target = link.Get();
  if (!target) throw std::logic_error(std::string("DemoGraph has no ") + name);
  return *target;
}

}  // namespace

// Defined here because the header just forward-declares the service interfaces, and unique_ptr
// needs complete types to delete them.
DemoGraph::DemoGraph() = default;
// Members are destroyed in reverse order of declaration, so the currency and the level go before
// the store they were given.
DemoGraph::~DemoGraph() = default;

void DemoGraph::Awake() {
  DemoGraphRegistry& registry = Registry();
  if (!registry.instance) {
    registry.instance = this;
  } else if (registry.instance.Get() != this) {
    Engine::Destroy(&gameObject());
    return;
  }
  Engine::DontDestroyOnLoad(&gameObject());
}

DemoGraph& DemoGraph::Get() {
  DemoGraphRegistry& registry = Registry();
  if (!registry.instance) throw std::logic_error(NotInstantiatedMessage);
  if (!registry.initDone) throw std::logic_error(NotReadyMessage);
  return *registry.instance;
}

bool DemoGraph::IsReady() {
  // Lets callers ask without an exception even when no runtime exists, where Registry() would need
  // a current one.
  if (!Engine::Runtime::TryCurrent()) return false;
  DemoGraphRegistry& registry = Registry();
  return registry.initDone && registry.instance;
}

void DemoGraph::Init() {
  DemoGraphRegistry& registry = Registry();
  if (registry.initDone) throw std::logic_error(AlreadyInitMessage);
  if (!registry.instance) throw std::logic_error(NotInstantiatedMessage);
  // Taken from the registry because Get() would throw while the flag is still false.
  DemoGraph& graph = *registry.instance;
  graph._hapticManager = std::make_unique<HapticManagerImpl>(TemplateGraph::DeviceManager(), true, true, 0.0f);
  // The store comes before the level and the currency, which both receive a pointer to it in their
  // Init.
  graph._protoDataManager = std::make_unique<DataManagerImpl>(ProtoDataName);
  graph._level = std::make_unique<LevelImpl>(LevelName);
  graph._level->Init(graph._protoDataManager.get());
  graph._currency = std::make_unique<CurrencyImpl>(CurrencyName);
  graph._currency->Init(graph._protoDataManager.get());
  // Set last: if a step above throws, the graph stays not ready and Get keeps refusing it.
  registry.initDone = true;
}

// The Demo:: prefix is needed because inside the class the plain name means the accessor, not the
// type.
Demo::DemoFlowManager& DemoGraph::DemoFlowManager() { return Linked(Get()._demoFlowManager, "DemoFlowManager"); }
Demo::DemoGameManager& DemoGraph::DemoGameManager() { return Linked(Get()._demoGameManager, "DemoGameManager"); }
Demo::DemoUIManager& DemoGraph::DemoUIManager() { return Linked(Get()._demoUIManager, "DemoUIManager"); }
Demo::DemoCameraManager& DemoGraph::DemoCameraManager() {
  return Linked(Get()._demoCameraManager, "DemoCameraManager");
}
Demo::DemoPoolManager& DemoGraph::DemoPoolManager() { return Linked(Get()._demoPoolManager, "DemoPoolManager"); }
IHapticManager& DemoGraph::HapticManager() { return *Get()._hapticManager; }
IDataManager& DemoGraph::ProtoDataManager() { return *Get()._protoDataManager; }
ILevel& DemoGraph::Level() { return *Get()._level; }
ICurrency& DemoGraph::Currency() { return *Get()._currency; }

}  // namespace ORV::PrototypeTemplate::Demo
