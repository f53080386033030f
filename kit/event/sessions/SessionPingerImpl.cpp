#include "kit/event/sessions/SessionPingerImpl.h"

#include <algorithm>
#include <stdexcept>
#include <utility>

#include "engine/core/Component.h"
#include "engine/core/Runtime.h"
#include "engine/http/HttpClient.h"
#include "engine/http/HttpRequest.h"
#include "kit/base/utils/Precondition.h"

namespace ORV::Kit::EventKit::Sessions {

using BaseKit::Devices::DeviceTarget;
using BaseKit::Utils::Precondition;

SessionPingerImpl::SessionPingerImpl(Engine::Component* host, const std::optional<std::string>& installationId,
                                     const std::optional<std::string>& serviceUrl,
                                     const std::optional<std::string>& xAppId, DeviceTarget deviceTarget,
                                     int delayBetweenPing, const Engine::BuildProfile& profile)
    : _host(Precondition::CheckNotNull(host)),
      _installationId(*Precondition::CheckNotNull(installationId)),
      _serviceUrl(*Precondition::CheckNotNull(serviceUrl)),
      _xAppId(*Precondition::CheckNotNull(xAppId)),
      _deviceTarget(deviceTarget),
      _delayBetweenPing(delayBetweenPing),
      _appVersion(profile.applicationVersion),
      _waitForSeconds{static_cast<double>(delayBetweenPing)} {}

SessionPingerImpl::~SessionPingerImpl() = default;

void SessionPingerImpl::StartPing() {
  StopPing();
  Engine::Component* host = _host.Get();
  if (!host) return;
  _pingLoop = host->StartRoutine(PingLoop());
}

void SessionPingerImpl::StopPing() {
  _pingLoop = {};
  if (_currentPing) _orphanPings.push_back(std::move(_currentPing));
  ReleaseFinishedPings();
}

void SessionPingerImpl::ReleaseFinishedPings() {
  std::erase_if(_orphanPings, [](const std::shared_ptr<Engine::HttpRequest>& ping) {
    if (!ping->isDone()) return false;
    ping->Dispose();
    return true;
  });
}

std::string SessionPingerImpl::DeviceTypeHeader(DeviceTarget target) {
  switch (target) {
    case DeviceTarget::Android:
      return "android";
    case DeviceTarget::Ios:
      return "ios";
    default:
      throw std::out_of_range(std::string("deviceTarget: no session device type for ") +
                              BaseKit::Devices::ToString(target));
  }
}

std::shared_ptr<Engine::HttpRequest> SessionPingerImpl::MakePingRequest() const {
  auto request = std::make_shared<Engine::HttpRequest>("POST", _serviceUrl);
  request->SetHeader("X-Installation-Id", _installationId);
  request->SetHeader("X-Server-App-Key", _xAppId);
  request->SetHeader("X-Device-Type", DeviceTypeHeader(_deviceTarget));
  request->SetHeader("X-App-Version", _appVersion);
  request->SetHeader("X-Sdk-Version", SdkVersion);
  return request;
}

Engine::Routine SessionPingerImpl::PingLoop() {
  for (;;) {
    std::shared_ptr<Engine::HttpRequest> ping = MakePingRequest();
    ReleaseFinishedPings();
    Engine::Runtime::Current().Service<Engine::HttpClient>().Send(*ping);
    ++_pingsSent;
    _currentPing = ping;
    // The answer is never read; only its end matters. No time limit of its own.
    while (!ping->isDone()) co_await Engine::NextFrame{};
    ping->Dispose();
    _currentPing.reset();
    co_await _waitForSeconds;
  }
}

}  // namespace ORV::Kit::EventKit::Sessions
