/*
 * Builds a session pinger from the host, the device manager and the constants, starts it and owns
 * it. The constructor only checks and stores its arguments; StartPing picks the endpoint, creates
 * the pinger and sets it going.
 */
#include "template/core/Session.h"

#include "engine/core/Component.h"
#include "kit/base/devices/DeviceManager.h"
#include "kit/base/market/InstallationIdProvider.h"
#include "kit/base/utils/Precondition.h"
#include "kit/event/sessions/SessionPingerImpl.h"
#include "template/core/Logger.h"

namespace ORV::PrototypeTemplate {

using Kit::BaseKit::Utils::Precondition;

const LoggerSettings Session::LogSettings("Session", Engine::ColorFromBytes(40, 203, 41, 255));

Session::Session(Engine::Component* host, std::shared_ptr<Kit::BaseKit::Devices::DeviceManager> deviceManager)
    : _host(Precondition::CheckNotNull(host)), _deviceManager(Precondition::CheckNotNull(std::move(deviceManager))) {}

Session::~Session() = default;

void Session::StartPing() { StartPing(GameCoordinatorConstants::Current()); }

void Session::StartPing(const GameCoordinatorConstants& constants) {
  const Kit::BaseKit::InstallationIdProvider installationIds;
  // A further call replaces the pinger: the new one is built first, then the old one is destroyed
  // by the assignment.
  _pinger = std::make_unique<Kit::EventKit::Sessions::SessionPingerImpl>(
      _host.Get(), installationIds.GetInstallationId(), ServiceUrl(*_deviceManager, constants), constants.XAppID,
      _deviceManager->GetDeviceTarget(), DelayBetweenPings);
  _pinger->StartPing();
  Logger::Log("Session starts pinging", LogLevel::Verbose, LogSettings);
}

const std::string& Session::ServiceUrl(const Kit::BaseKit::Devices::DeviceManager& deviceManager,
                                       const GameCoordinatorConstants& constants) {
  // The "or" binds tighter than the choice, so either flag alone selects the development URL. The
  // result refers into constants, which must outlive it.
  return deviceManager.IsDevelopmentBuild() || deviceManager.IsEditor() ? constants.SessionUrlDev
                                                                        : constants.SessionUrlProd;
}

}  // namespace ORV::PrototypeTemplate
