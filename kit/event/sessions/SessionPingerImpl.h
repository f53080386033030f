#pragma once
// The session pinger: a bodiless POST with identification headers (X-Installation-Id,
// X-Server-App-Key, X-Device-Type, X-App-Version, X-Sdk-Version "cpp-1.00.00", in that order),
// then a wait of the delay (game time) after each ping has ended, until stopped.
//
//   SessionPingerImpl pinger(&host, installationId, sessionUrl, appId, DeviceTarget::Android, 10);
//   pinger.StartPing();

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/core/Ref.h"
#include "engine/core/Routine.h"
#include "engine/device/BuildProfile.h"
#include "kit/base/devices/DeviceEnums.h"
#include "kit/event/sessions/SessionPinger.h"

namespace Engine {
class Component;
class HttpRequest;
}  // namespace Engine

namespace ORV::Kit::EventKit::Sessions {

class SessionPingerImpl : public SessionPinger {
 public:
  static constexpr const char* SdkVersion = "cpp-1.00.00";

  /// A null host, installation id, address or application id raises "Object is null"; the delay
  /// (seconds) may be any integer. `profile` gives the application version.
  SessionPingerImpl(Engine::Component* host, const std::optional<std::string>& installationId,
                    const std::optional<std::string>& serviceUrl, const std::optional<std::string>& xAppId,
                    BaseKit::Devices::DeviceTarget deviceTarget, int delayBetweenPing,
                    const Engine::BuildProfile& profile = Engine::BuildProfile::Default());
  ~SessionPingerImpl() override;
  SessionPingerImpl(const SessionPingerImpl&) = delete;
  SessionPingerImpl& operator=(const SessionPingerImpl&) = delete;

  void StartPing() override;
  void StopPing() override;

  /// True while a ping loop runs.
  bool IsPinging() const { return _pingLoop.IsRunning(); }
  /// Pings sent by this pinger so far.
  int pingsSent() const { return _pingsSent; }
  /// The ping request (unsent). Raises std::out_of_range for a device target other than Android
  /// or Ios.
  std::shared_ptr<Engine::HttpRequest> MakePingRequest() const;
  /// "android" or "ios"; std::out_of_range otherwise.
  static std::string DeviceTypeHeader(BaseKit::Devices::DeviceTarget target);

 private:
  Engine::Routine PingLoop();
  void ReleaseFinishedPings();

  Engine::Ref<Engine::Component> _host;
  std::string _installationId;
  std::string _serviceUrl;
  std::string _xAppId;
  BaseKit::Devices::DeviceTarget _deviceTarget;
  int _delayBetweenPing;
  std::string _appVersion;
  Engine::WaitForSeconds _waitForSeconds;
  Engine::ScopedRoutine _pingLoop;  // runs on the host, stops with this pinger
  std::shared_ptr<Engine::HttpRequest> _currentPing;
  // Pings whose loop was stopped while they were in flight: kept alive so they are not cut off.
  std::vector<std::shared_ptr<Engine::HttpRequest>> _orphanPings;
  int _pingsSent = 0;
};

}  // namespace ORV::Kit::EventKit::Sessions
