#pragma once
// The sample level's service holder: the single instance registers itself when created (a second
// one destroys its own object), keeps its object across scene loads, and once initialised hands out
// the sample's managers and services.
//
//   DemoGraph::Init();
//   DemoGraph::Currency().GainCurrency(1);

#include <memory>

#include "engine/core/Component.h"
#include "engine/core/Ref.h"

namespace ORV::PrototypeTemplate {
class IHapticManager;
class IDataManager;
class ILevel;
class ICurrency;
}  // namespace ORV::PrototypeTemplate

namespace ORV::PrototypeTemplate::Demo {

class DemoFlowManager;
class DemoGameManager;
class DemoUIManager;
class DemoCameraManager;
class DemoPoolManager;

class DemoGraph : public Engine::Component {
 public:
  static constexpr const char* NotInstantiatedMessage =
      "DemoGraph not instanciated. The DemoGraph must be attached to a game object of the very first scene of the "
      "app.";
  static constexpr const char* NotReadyMessage = "DemoGraph not ready. You should init the DemoGraph first.";
  static constexpr const char* AlreadyInitMessage = "DemoGraph already Init";
  /// The sample's save store.
  static constexpr const char* ProtoDataName = "proto_demo_data";
  static constexpr const char* LevelName = "demo_level";
  static constexpr const char* CurrencyName = "demo_currency";

  // Scene links, set when the scene is built.
  Engine::Ref<Demo::DemoFlowManager> _demoFlowManager;
  Engine::Ref<Demo::DemoGameManager> _demoGameManager;
  Engine::Ref<Demo::DemoUIManager> _demoUIManager;
  Engine::Ref<Demo::DemoCameraManager> _demoCameraManager;
  Engine::Ref<Demo::DemoPoolManager> _demoPoolManager;

  /// The registered, initialised instance; raises std::logic_error with NotInstantiatedMessage or
  /// NotReadyMessage otherwise.
  static DemoGraph& Get();
  /// Once, after TemplateGraph::Init: the haptics manager (iOS and Android on, no minimum delay),
  /// the save store "proto_demo_data", the level counter "demo_level" and the currency
  /// "demo_currency" loaded from it. A second call raises AlreadyInitMessage.
  static void Init();
  /// True once a DemoGraph of the current runtime is registered and initialised.
  static bool IsReady();

  // Through Get(); a destroyed scene link raises std::logic_error.
  static Demo::DemoFlowManager& DemoFlowManager();
  static Demo::DemoGameManager& DemoGameManager();
  static Demo::DemoUIManager& DemoUIManager();
  static Demo::DemoCameraManager& DemoCameraManager();
  static Demo::DemoPoolManager& DemoPoolManager();
  static IHapticManager& HapticManager();
  static IDataManager& ProtoDataManager();
  static ILevel& Level();
  static ICurrency& Currency();

  DemoGraph();
  ~DemoGraph() override;
  void Awake() override;

 private:
  std::unique_ptr<IHapticManager> _hapticManager;
  std::unique_ptr<IDataManager> _protoDataManager;
  std::unique_ptr<ILevel> _level;
  std::unique_ptr<ICurrency> _currency;
};

}  // namespace ORV::PrototypeTemplate::Demo
