#pragma once
// Starts the periodic session ping (10 s between pings) to the development endpoint in
// development builds and in the editor, to the production one otherwise.

#include <memory>
#include <string>

#include "engine/core/Ref.h"
#include "template/core/GameCoordinatorConstants.h"
#include "template/core/LoggerSettings.h"

namespace Engine {
class Component;
}
namespace ORV::Kit::BaseKit::Devices {
class DeviceManager;
}
namespace ORV::Kit::EventKit::Sessions {
class SessionPingerImpl;
}

namespace ORV::PrototypeTemplate {

class Session {
 public:
  static constexpr int DelayBetweenPings = 10;
  /// Tag "Session", colour 28CB29FF.
  static const LoggerSettings LogSettings;

  /// Both not null ("Object is null").
  Session(Engine::Component* host, std::shared_ptr<Kit::BaseKit::Devices::DeviceManager> deviceManager);
  ~Session();
  Session(const Session&) = delete;
  Session& operator=(const Session&) = delete;

  /// Starts a pinger with a fresh installation id and the runtime's constants; it pings for the
  /// rest of the run.
  void StartPing();
  /// The same with the given constants (tests).
  void StartPing(const GameCoordinatorConstants& constants);

  /// SessionUrlDev for a development build or the editor, else SessionUrlProd.
  static const std::string& ServiceUrl(const Kit::BaseKit::Devices::DeviceManager& deviceManager,
                                       const GameCoordinatorConstants& constants);
  /// The pinger started last (null before StartPing).
  const Kit::EventKit::Sessions::SessionPingerImpl* Pinger() const { return _pinger.get(); }

 private:
  Engine::Ref<Engine::Component> _host;
  std::shared_ptr<Kit::BaseKit::Devices::DeviceManager> _deviceManager;
  // Kept only so that it keeps running: nothing stops it.
  std::unique_ptr<Kit::EventKit::Sessions::SessionPingerImpl> _pinger;
};

}  // namespace ORV::PrototypeTemplate
