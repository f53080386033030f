/*
 * Reads the machine's model and country and builds the device manager from them.
 */
#include "kit/base/devices/DeviceModule.h"

#include "engine/device/DeviceInfo.h"

namespace ORV::Kit::BaseKit::Devices {

std::shared_ptr<DeviceManager> DeviceModule::ProvideDeviceManager() {
  // One DeviceInfo supplies both texts and is then shared with the manager, while the text
  // functions below each create their own.
  auto device = std::make_shared<const Engine::DeviceInfo>();
  return std::make_shared<DeviceManagerImpl>(device->model(), device->countryCode(), device,
                                             Engine::BuildProfile::Default());
}

std::string DeviceModule::ProvideDeviceType() { return Engine::DeviceInfo().model(); }

std::string DeviceModule::ProvideDeviceCountry() { return GetLocaleCode(); }

std::string DeviceModule::GetLocaleCode() { return Engine::DeviceInfo().countryCode(); }

}  // namespace ORV::Kit::BaseKit::Devices
