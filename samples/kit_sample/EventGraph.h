#pragma once
// The kit wired by hand, without the framework: device information, store distribution, a
// configuration interceptor (store entries, then two demo entries), a session pinger (not
// started) and an event sender, handed to the tester screen.

#include <memory>

#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "kit/base/devices/DeviceModule.h"
#include "kit/base/market/MarketDistributionBehaviour.h"
#include "samples/kit_sample/KitSampleSettings.h"

namespace ORV::Kit::BaseKit {
class InstallationIdProvider;
}
namespace ORV::Kit::EventKit {
class EventSender;
class ConfigEventInterceptor;
namespace Sessions {
class SessionPingerImpl;
}
}  // namespace ORV::Kit::EventKit

namespace ORV::Kit::EventKit::Demo {

class EventDemoScreen;

class EventGraph : public Engine::Component {
 public:
  /// Application id of the sample's session pings.
  static constexpr const char* SessionAppId = "learning_sampler";
  static constexpr int SecondsBetweenPings = 10;

  // Scene links and build settings, set when the scene is built.
  Engine::Ref<BaseKit::MarketDistributions::MarketDistributionBehaviour> _marketDistributionProvider;
  Engine::Ref<EventDemoScreen> _demoScene;
  KitSampleSettings settings;

  EventGraph();
  ~EventGraph() override;

  /// The wiring, in order: device manager and store distribution; the configuration interceptor;
  /// prod and worldwide; the installation id; the pinger; the sender, initialised with the
  /// settings' keys and the development (editor or development build) or production event URL;
  /// the screen's Init; the interceptor added to the sender. Runs once, when the graph wakes.
  void Init();
  void Awake() override;

  const std::shared_ptr<BaseKit::Devices::DeviceManager>& DeviceManager() const { return _deviceManager; }
  const std::shared_ptr<EventSender>& Sender() const { return _eventSender; }
  const std::shared_ptr<Sessions::SessionPingerImpl>& Pinger() const { return _sessionPinger; }

 private:
  BaseKit::Devices::DeviceModule _deviceModule;
  std::shared_ptr<BaseKit::Devices::DeviceManager> _deviceManager;
  std::shared_ptr<EventSender> _eventSender;
  std::shared_ptr<Sessions::SessionPingerImpl> _sessionPinger;
  bool _initDone = false;
};

}  // namespace ORV::Kit::EventKit::Demo
