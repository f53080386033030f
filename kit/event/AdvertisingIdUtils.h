#pragma once
// The platform's advertising identifier, cached for the rest of the run (per runtime) once the
// platform has answered with one.

#include <functional>
#include <optional>
#include <string>

#include "engine/core/Connection.h"

namespace ORV::Kit::BaseKit::Devices {
class DeviceManager;
}

namespace ORV::Kit::EventKit {

class AdvertisingIdUtils {
 public:
  /// Receives the identifier; nullopt when the platform answered without one.
  using Callback = std::function<void(const std::optional<std::string>& advertisingId)>;

  /// Calls `callback` at once with the cached identifier (and returns an empty connection), or asks
  /// the platform (through `deviceManager` when given, else Engine::AdvertisingIdSource::Platform())
  /// and calls it when the answer comes, caching it — unless the returned connection has ended by
  /// then. Every call made while nothing is cached asks the platform again; a platform that never
  /// answers never calls back (a desktop). Uses the current runtime's cache.
  [[nodiscard]] static Engine::Connection GetAsyncAdvertisingId(
      Callback callback, const BaseKit::Devices::DeviceManager* deviceManager = nullptr);

  /// The current runtime's cached identifier, nullopt until the platform answered with one.
  static const std::optional<std::string>& CachedAdvertisingId();
  /// Forgets the current runtime's cache.
  static void ResetCache();
};

}  // namespace ORV::Kit::EventKit
