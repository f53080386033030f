/*
 * Builds the framework's root object and brings the coordinator up in a fixed order: graph, status
 * subscription, quit wait, then the coordinator's Init. CreateBootstrap belongs before
 * StartFramework, which takes its services from the TemplateGraph. TemplateStartupBehaviour runs
 * the same start-up from a routine; a std::exception raised there becomes one line kept on the
 * current runtime, which Failure reads back.
 */
#include "template/core/TemplateStartup.h"

#include <string>

#include "engine/core/GameObject.h"
#include "engine/core/Runtime.h"
#include "engine/core/Scene.h"
#include "engine/files/Files.h"
#include "engine/log/Log.h"
#include "kit/base/market/MarketDistributionBehaviour.h"
#include "template/core/DeploymentSettings.h"
#include "template/core/EventKitConfig.h"
#include "template/core/IGameCoordinator.h"
#include "template/core/InFlightPostsDrain.h"
#include "template/core/TemplateGraph.h"

namespace ORV::PrototypeTemplate {
TemplateGraph& TemplateStartup::CreateBootstrap(Engine::Scene& scene) {
  Engine::GameObject& object = scene.CreateGameObject("TemplateGraph");
  TemplateGraph* graph = nullptr;
  {
    // Awake waits for the scope's end, so the link is set before the graph registers.
    Engine::Scene::BuildScope scope(scene);
    auto& market = object.AddComponent<Kit::BaseKit::MarketDistributions::MarketDistributionBehaviour>();
    graph = &object.AddComponent<TemplateGraph>();
    graph->SetMarketDistributionBehaviour(&market);
  }
  return *graph;
}

Engine::Connection TemplateStartup::StartFramework(Engine::Component& host, const std::string& appKey,
                                                   StatusHandler onStatusChanged) {
  TemplateGraph::Init();
  IGameCoordinator& coordinator = TemplateGraph::GameCoordinator();
  // Subscribed before Init so that the handler hears the statuses raised during it. If a later
  // step throws, the scoped connection drops the handler on the way out.
  Engine::ScopedConnection subscription = coordinator.OnStatusChanged().Subscribe(std::move(onStatusChanged));
  // Before the coordinator's Init, so that it runs before the event sender stores what is unsent.
  InFlightPostsDrain::InstallForTemplateGraph();
  coordinator.Init(EventKitConfig::GetPrototypeConfig(&host, TemplateGraph::DeviceManager(),
                                                      &TemplateGraph::MarketDistributionBehaviour(), appKey,
                                                      DeploymentSettings::InstalledIosStoreId()));
  // Hands the live subscription to the caller; without Release it would end here with the local.
  return subscription.Release();
}

std::string TemplateStartup::FailureLine(const std::exception& error) {
  const std::string reason = error.what();
  // The advice follows the error's dynamic type, so the error must arrive as a reference to the
  // thrown object, not as a sliced copy.
  if (dynamic_cast<const Engine::FileError*>(&error))
    return reason + "; give the program a data folder it can write (--data-dir DIR)";
  if (dynamic_cast<const DeploymentSettingsError*>(&error))
    return reason + "; correct the deployment settings file (--config FILE)";
  // A message that says what to do already (missing settings) is passed on as it is.
  if (reason.find("DeploymentSettings::") != std::string::npos) return reason;
  return reason + "; the log file in the data folder has the whole run (--verbose shows it here)";
}

namespace {
struct StartupFailure {
  std::optional<std::string> line;
};
}  // namespace

void TemplateStartup::RecordFailure(const std::exception& error) {
  std::string line = FailureLine(error);
  Engine::Log::Info("Framework start-up failed: " + line);
  auto& failure = Engine::Runtime::Current().Service<StartupFailure>();
  // The first failure stays; a later one reaches the log alone.
  if (!failure.line) failure.line = std::move(line);
}

std::optional<std::string> TemplateStartup::Failure() {
  // Works without a runtime too: with none current, or no failure service on it, the answer is
  // nullopt.
  const Engine::Runtime* runtime = Engine::Runtime::TryCurrent();
  const StartupFailure* failure = runtime ? runtime->FindService<StartupFailure>() : nullptr;
  return failure ? failure->line : std::nullopt;
}

void TemplateStartupBehaviour::Start() { StartRoutine(StartAfterFrames()); }

Engine::Routine TemplateStartupBehaviour::StartAfterFrames() {
  co_await Engine::WaitFrames{TemplateStartup::FramesBeforeStart};
  try {
    // The handler captures this, so its connection is a member and ends with the component.
    _coordinatorStatus =
        TemplateStartup::StartFramework(*this, appKey, [this](GameCoordinatorInitializationStatus status) {
          // Stored before the raise, so a listener that calls status() gets the new value.
          _status = status;
          Engine::Log::Info(std::string("Framework start-up: ") + ToString(status));
          _onStatusChanged.Raise(status);
        });
  } catch (const std::exception& error) {
    TemplateStartup::RecordFailure(error);
  }
}

}  // namespace ORV::PrototypeTemplate
