/*
 * Forwards an advertising id request to the platform source, passing on only the id from its
 * answer.
 */
#include "kit/base/devices/DeviceManager.h"

#include <utility>

#include "engine/device/AdvertisingIdSource.h"

namespace ORV::Kit::BaseKit::Devices {

void DeviceManager::RequestAdvertisingId(AdvertisingIdCallback callback) const {
  // Calling an empty std::function would throw once the answer came.
  if (!callback) return;
  Engine::AdvertisingIdSource::Platform().Request(
      [callback = std::move(callback)](const Engine::AdvertisingIdAnswer& answer) { callback(answer.advertisingId); });
}

}  // namespace ORV::Kit::BaseKit::Devices
