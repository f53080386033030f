#include "kit/event/AdvertisingIdUtils.h"

#include <utility>

#include "engine/device/AdvertisingIdSource.h"
#include "kit/base/devices/DeviceManager.h"

namespace ORV::Kit::EventKit {
namespace {

std::optional<std::string>& Cache() {
  static std::optional<std::string> advertisingId;
  return advertisingId;
}

}  // namespace

void AdvertisingIdUtils::GetAsyncAdvertisingId(Callback callback,
                                               const BaseKit::Devices::DeviceManager* deviceManager) {
  if (!callback) return;
  if (Cache()) {
    callback(Cache());
    return;
  }
  if (deviceManager) {
    deviceManager->RequestAdvertisingId(
        [callback = std::move(callback)](const std::optional<std::string>& advertisingId) {
          Cache() = advertisingId;
          callback(advertisingId);
        });
    return;
  }
  // The tracking flag and the error text of the answer are not used.
  Engine::AdvertisingIdSource::Platform().Request(
      [callback = std::move(callback)](const Engine::AdvertisingIdAnswer& answer) {
        Cache() = answer.advertisingId;
        callback(answer.advertisingId);
      });
}

const std::optional<std::string>& AdvertisingIdUtils::CachedAdvertisingId() { return Cache(); }

void AdvertisingIdUtils::ResetCache() { Cache().reset(); }

}  // namespace ORV::Kit::EventKit
