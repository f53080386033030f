#pragma once
// The device manager of this platform: model and country fixed at construction, build answers
// from the build profile, screen answers from the current runtime's screen.

#include <memory>
#include <string>

#include "engine/device/BuildProfile.h"
#include "kit/base/devices/DeviceManager.h"

namespace Engine {
class AdvertisingIdSource;
class DeviceInfo;
}  // namespace Engine

namespace ORV::Kit::BaseKit::Devices {

class DeviceManagerImpl : public DeviceManager {
 public:
  /// Keeps both texts; OS version and country names come from this machine, build answers from
  /// the build's own profile.
  DeviceManagerImpl(std::string deviceType, std::string deviceCountry);
  /// As above with the device facts, build profile and advertising source given (tests, other
  /// builds). A null `device` reads this machine; a null `advertisingIdSource` asks the process's
  /// platform source at each request.
  DeviceManagerImpl(std::string deviceType, std::string deviceCountry, std::shared_ptr<const Engine::DeviceInfo> device,
                    Engine::BuildProfile build,
                    std::shared_ptr<Engine::AdvertisingIdSource> advertisingIdSource = nullptr);
  ~DeviceManagerImpl() override;

  std::string GetDeviceType() const override { return _deviceType; }
  std::string GetDeviceCountryCode() const override { return _deviceCountry; }
  std::string GetDeviceCountryName() const override;
  bool IsEditor() const override { return _build.IsEditor(); }
  ScreenRatio GetScreenRatio() const override;
  bool IsDevelopmentBuild() const override { return _build.IsDevelopmentBuild(); }
  RuntimeType GetRuntimeType() const override;
  DeviceTarget GetDeviceTarget() const override;
  std::string GetDeviceVersion() const override;
  ScreenQuality ReadScreenQuality() const override;
  void RequestAdvertisingId(AdvertisingIdCallback callback) const override;

  /// True when the screen's width ÷ height is greater than 1 (a square is not landscape).
  bool IsLandscape() const;

  /// The ratio class of a `width` × `height` screen: r = the longer side over the shorter;
  /// r < 1.7 → 4:3, r < 1.9 → 16:9, else 18:9.
  static ScreenRatio ScreenRatioOf(int width, int height);
  /// The density class of `dpi`: above 400 Good, above 200 Average, else Poor (0 = unknown: Poor).
  static ScreenQuality ScreenQualityOf(float dpi);
  /// Whether `width` × `height` is landscape.
  static bool IsLandscapeOf(int width, int height);
  /// The kit's runtime type of an engine build runtime (Other → NotSupported).
  static RuntimeType RuntimeTypeOf(Engine::BuildRuntime runtime);
  /// The kit's device target of an engine build target (Other → NotSupported).
  static DeviceTarget DeviceTargetOf(Engine::BuildTarget target);

 private:
  std::string _deviceType;
  std::string _deviceCountry;
  std::shared_ptr<const Engine::DeviceInfo> _device;
  Engine::BuildProfile _build;
  std::shared_ptr<Engine::AdvertisingIdSource> _advertisingIdSource;
};

}  // namespace ORV::Kit::BaseKit::Devices
