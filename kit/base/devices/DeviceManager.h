#pragma once
// Questions about the device and the build, shared by every user through one instance.

#include <functional>
#include <optional>
#include <string>

#include "kit/base/devices/DeviceEnums.h"

namespace ORV::Kit::BaseKit::Devices {

class DeviceManager {
 public:
  /// Receives the platform's advertising identifier (nullopt when it has none).
  using AdvertisingIdCallback = std::function<void(const std::optional<std::string>& advertisingId)>;

  virtual ~DeviceManager() = default;

  /// The device model ("Pixel 6"; a desktop's DMI product name, or "desktop").
  virtual std::string GetDeviceType() const = 0;
  /// The upper-case ISO 3166-1 two-letter country code ("FR"), or "".
  virtual std::string GetDeviceCountryCode() const = 0;
  /// The English name of the country ("France"); "United States" when the code is empty or unknown.
  virtual std::string GetDeviceCountryName() const = 0;
  /// True only in an editor build.
  virtual bool IsEditor() const = 0;
  /// The screen's shape from the current screen size.
  virtual ScreenRatio GetScreenRatio() const = 0;
  /// True only in a development build.
  virtual bool IsDevelopmentBuild() const = 0;
  /// The runtime the build was made for.
  virtual RuntimeType GetRuntimeType() const = 0;
  /// The device platform the build targets.
  virtual DeviceTarget GetDeviceTarget() const = 0;
  /// The operating system's version text: the SDK level on Android ("30"); a desktop's os-release
  /// VERSION_ID ("12") or kernel release.
  virtual std::string GetDeviceVersion() const = 0;
  /// The screen's density class from the current screen dpi.
  virtual ScreenQuality ReadScreenQuality() const = 0;

  /// Asks the platform for its advertising identifier; `callback` runs later on the main thread,
  /// at most once, or never (a desktop never answers). The default asks the process's platform
  /// source.
  virtual void RequestAdvertisingId(AdvertisingIdCallback callback) const;
};

}  // namespace ORV::Kit::BaseKit::Devices
