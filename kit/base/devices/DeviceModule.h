#pragma once
// Makes the one device manager the bootstrap shares with every other user.

#include <memory>
#include <string>

#include "kit/base/devices/DeviceManagerImpl.h"

namespace ORV::Kit::BaseKit::Devices {

class DeviceModule {
 public:
  /// A new DeviceManagerImpl of this machine: ProvideDeviceType() and ProvideDeviceCountry().
  static std::shared_ptr<DeviceManager> ProvideDeviceManager();
  /// The platform's device-model text (a desktop's DMI product name, or "desktop").
  static std::string ProvideDeviceType();
  /// GetLocaleCode(), "" when there is none.
  static std::string ProvideDeviceCountry();
  /// The upper-case country of the user's locale ("fr_FR.UTF-8" → "FR"), or "".
  static std::string GetLocaleCode();
};

}  // namespace ORV::Kit::BaseKit::Devices
