#pragma once

#include <memory>
#include <optional>
#include <string>

namespace ORV::Kit::BaseKit {
class InstallationIdProvider;
}

namespace ORV::Kit::EventKit {

/// The analytics entry point the template holds: Initialize once, then SendEvent.
class IEventSender {
 public:
  virtual ~IEventSender() = default;
  /// Loads the offline store, starts the attribution SDK and asks for the advertising id.
  virtual void Initialize(std::shared_ptr<BaseKit::InstallationIdProvider> installationIdProvider, bool prod,
                          bool wwConfig, std::optional<std::string> attributionDevKey, std::string eventUrl,
                          std::string xAppKey, std::string iOSAppId) = 0;
  /// On Android only logs a warning.
  virtual void EnableTrackingTransparency(bool enabled) = 0;
  /// Queues the event (online) or stores it (offline) before returning.
  virtual void SendEvent(const std::optional<std::string>& eventType, const std::optional<std::string>& eventValue) = 0;
};

}  // namespace ORV::Kit::EventKit
