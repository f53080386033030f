#pragma once
// The bootstrap component of the very first scene: the single instance registers itself when
// created, keeps its object across scene loads, sets the frame-rate target to 60, and once
// initialised hands out the device manager, the store-distribution component and the game
// coordinator. A second TemplateGraph (in a later scene) destroys its own object, and so does any
// TemplateGraph made after Init: Init stays done and the accessors keep answering with what it
// made, also once the first TemplateGraph's object is gone (Get then fails as before registration).
//
//   TemplateGraph::Init();
//   TemplateGraph::GameCoordinator().Init(config);

#include <memory>

#include "engine/core/Component.h"
#include "engine/core/Ref.h"

namespace ORV::Kit::BaseKit::Devices {
class DeviceManager;
}
namespace ORV::Kit::BaseKit::MarketDistributions {
class MarketDistributionBehaviour;
}

namespace ORV::PrototypeTemplate {

class IGameCoordinator;

class TemplateGraph : public Engine::Component {
 public:
  static constexpr int TargetFrameRate = 60;
  static constexpr const char* NotInstantiatedMessage =
      "TemplateGraph not instanciated. The TemplateGraph must be attached to a game object of the very first "
      "scene of the app.";
  static constexpr const char* NotReadyMessage = "TemplateGraph not ready. You should init the TemplateGraph first.";
  static constexpr const char* AlreadyInitMessage = "TemplateGraph already Init";

  /// The registered, initialised instance; raises std::logic_error with NotInstantiatedMessage or
  /// NotReadyMessage otherwise (NotInstantiatedMessage also once the instance is destroyed).
  static TemplateGraph& Get();
  /// Once per run: a device manager from the device module, the store distribution's Init, a new
  /// (not initialised) game coordinator. A second call raises AlreadyInitMessage.
  static void Init();
  /// The same with a given device manager (tests of other builds; not null).
  static void Init(std::shared_ptr<Kit::BaseKit::Devices::DeviceManager> deviceManager);

  static Kit::BaseKit::MarketDistributions::MarketDistributionBehaviour& MarketDistributionBehaviour();
  static const std::shared_ptr<Kit::BaseKit::Devices::DeviceManager>& DeviceManager();
  static IGameCoordinator& GameCoordinator();

  /// True once a TemplateGraph of the current runtime is registered (initialised or not).
  static bool IsRegistered();
  /// The registered, initialised instance, or null (no runtime, not registered, not ready, gone).
  static TemplateGraph* TryGet();

  /// The store-distribution component, set when the scene is built.
  void SetMarketDistributionBehaviour(Kit::BaseKit::MarketDistributions::MarketDistributionBehaviour* behaviour);

  void Awake() override;

 private:
  Engine::Ref<Kit::BaseKit::MarketDistributions::MarketDistributionBehaviour> _marketDistributionBehaviour;
};

}  // namespace ORV::PrototypeTemplate
