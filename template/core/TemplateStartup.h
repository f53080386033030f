#pragma once
// The framework's start-up, as the game manager's start-up routine performs it four frames after
// the game manager was created:
//
//   // in the first scene
//   TemplateStartup::CreateBootstrap(scene);
//   // in the game manager's routine, after co_await Engine::WaitFrames{4}:
//   _frameworkStatus = TemplateStartup::StartFramework(*this, "my_game", [this](auto status) {
//   GameCoordinatorStatusChanged(status); });
//
// Deployment settings must be installed on the runtime first (DeploymentSettings::Install). A
// program made with TemplateApp does all of this in one call.

#include <exception>
#include <functional>
#include <optional>
#include <string>

#include "engine/core/Component.h"
#include "template/core/EventSource.h"
#include "template/core/GameCoordinatorEnums.h"

namespace Engine {
class Scene;
}

namespace ORV::PrototypeTemplate {

class TemplateGraph;

class TemplateStartup {
 public:
  /// The framework's own app key: its sample's, and the runner game's.
  static constexpr const char* PrototypeKey = "prototype_template";
  static constexpr int FramesBeforeStart = 4;
  using StatusHandler = std::function<void(GameCoordinatorInitializationStatus)>;

  /// The first scene's bootstrap: a root object "TemplateGraph" holding a MarketDistributionBehaviour
  /// and the TemplateGraph linked to it (which registers itself and survives scene loads).
  static TemplateGraph& CreateBootstrap(Engine::Scene& scene);

  /// TemplateGraph::Init; `onStatusChanged` subscribed to the coordinator's status; the quit wait
  /// for posts in flight installed; then the coordinator's Init with
  /// EventKitConfig::GetPrototypeConfig(host, device manager, store distribution, `appKey`, the
  /// installed iOS store id). `appKey` is the game's own: "app_key" in every coordinator event. `onStatusChanged` sees
  /// Loading, then Ready, before this returns. `host` runs the services' routines for the rest of the run, so it should
  /// live on an object kept across scene loads. Errors of any step pass through. The returned
  /// connection is `onStatusChanged`'s subscription: hold it for as long as the handler's captures
  /// live (a ScopedConnection member of the object the handler calls).
  [[nodiscard]] static Engine::Connection StartFramework(Engine::Component& host, const std::string& appKey,
                                                         StatusHandler onStatusChanged);

  /// The one line a program ends with when its start-up raised `error`: the reason and what to
  /// do about it ("cannot create folder \"/x\": Not a directory; give the program a data folder it
  /// can write (--data-dir DIR)").
  static std::string FailureLine(const std::exception& error);

  /// Keeps FailureLine(error) as the current runtime's start-up failure (the first one stays) and
  /// writes it to the log at Normal level: the program prints it once, as its last line.
  static void RecordFailure(const std::exception& error);
  /// The current runtime's start-up failure, if one was recorded.
  static std::optional<std::string> Failure();
};

/// Performs the start-up on its own object for an app with no game manager: four frames after it
/// starts it calls TemplateStartup::StartFramework with itself as host and `appKey`, and logs the
/// status. A start-up that raises is recorded (TemplateStartup::RecordFailure), not thrown on.
class TemplateStartupBehaviour : public Engine::Component {
 public:
  std::string appKey = TemplateStartup::PrototypeKey;

  void Start() override;

  GameCoordinatorInitializationStatus status() const { return _status; }
  /// Raised with each status change of the coordinator.
  EventSource<GameCoordinatorInitializationStatus>& OnStatusChanged() { return _onStatusChanged; }

 private:
  Engine::Routine StartAfterFrames();

  GameCoordinatorInitializationStatus _status = GameCoordinatorInitializationStatus::Idle;
  Event<GameCoordinatorInitializationStatus> _onStatusChanged;
  Engine::ScopedConnection _coordinatorStatus;
};

}  // namespace ORV::PrototypeTemplate
