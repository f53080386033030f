/*
 * Answers device and build questions from four places: texts fixed at construction, the device
 * facts, the build profile and the current screen. The member getters fetch the raw value and hand
 * it to static functions that do the classifying, so those rules depend on their arguments alone.
 * Screen answers are worked out anew at each call and can change when the window does. Advertising
 * id requests go to the injected source, or to the base class when there is none.
 */
#include "kit/base/devices/DeviceManagerImpl.h"

#include <utility>

#include "engine/core/Screen.h"
#include "engine/device/AdvertisingIdSource.h"
#include "engine/device/DeviceInfo.h"

namespace ORV::Kit::BaseKit::Devices {

DeviceManagerImpl::DeviceManagerImpl(std::string deviceType, std::string deviceCountry)
    : DeviceManagerImpl(std::move(deviceType), std::move(deviceCountry), nullptr, Engine::BuildProfile::Default()) {}

// A null device is replaced here, so the other methods use _device without a check; a null
// advertising source stays null and selects the base class path on each request.
DeviceManagerImpl::DeviceManagerImpl(std::string deviceType, std::string deviceCountry,
                                     std::shared_ptr<const Engine::DeviceInfo> device, Engine::BuildProfile build,
                                     std::shared_ptr<Engine::AdvertisingIdSource> advertisingIdSource)
    : _deviceType(std::move(deviceType)),
      _deviceCountry(std::move(deviceCountry)),
      _device(device ? std::move(device) : std::make_shared<const Engine::DeviceInfo>()),
      _build(std::move(build)),
      _advertisingIdSource(std::move(advertisingIdSource)) {}

DeviceManagerImpl::~DeviceManagerImpl() = default;

std::string DeviceManagerImpl::GetDeviceCountryName() const {
  // Any trouble with the region data falls back to the United States; nothing escapes.
  try {
    return _device->CountryName(_deviceCountry);
  } catch (const std::exception&) {
    return "United States";
  }
}

ScreenRatio DeviceManagerImpl::GetScreenRatio() const {
  return ScreenRatioOf(Engine::Screen::width(), Engine::Screen::height());
}

RuntimeType DeviceManagerImpl::GetRuntimeType() const { return RuntimeTypeOf(_build.runtime); }

DeviceTarget DeviceManagerImpl::GetDeviceTarget() const { return DeviceTargetOf(_build.target); }

std::string DeviceManagerImpl::GetDeviceVersion() const { return _device->osVersion(); }

ScreenQuality DeviceManagerImpl::ReadScreenQuality() const { return ScreenQualityOf(Engine::Screen::dpi()); }

bool DeviceManagerImpl::IsLandscape() const { return IsLandscapeOf(Engine::Screen::width(), Engine::Screen::height()); }

void DeviceManagerImpl::RequestAdvertisingId(AdvertisingIdCallback callback) const {
  // Tested first because the base method makes its own check for an empty callback.
  if (!_advertisingIdSource) return DeviceManager::RequestAdvertisingId(std::move(callback));
  if (!callback) return;
  _advertisingIdSource->Request(
      [callback = std::move(callback)](const Engine::AdvertisingIdAnswer& answer) { callback(answer.advertisingId); });
}

ScreenRatio DeviceManagerImpl::ScreenRatioOf(int width, int height) {
  // A degenerate screen (a window not shown yet) has no shape; call it the common phone shape
  // rather than divide by zero.
  if (width <= 0 || height <= 0) return ScreenRatio::ratio_16_9;
  // The cast keeps the fraction; integer division would turn 1920 / 1080 into 1.
  double r = static_cast<double>(width) / height;
  // Makes orientation irrelevant: 1080 × 1920 gives 0.5625, is turned over to about 1.78 and
  // counts as 16:9. For comparison, 2048 × 1536 gives about 1.33 (4:3) and 2400 × 1080 about 2.22
  // (18:9).
  if (r < 1) r = static_cast<double>(height) / width;
  if (r < 1.7) return ScreenRatio::ratio_4_3;
  if (r < 1.9) return ScreenRatio::ratio_16_9;
  return ScreenRatio::ratio_18_9;
}

ScreenQuality DeviceManagerImpl::ScreenQualityOf(float dpi) {
  // Both bounds are exclusive: exactly 400 is Average and exactly 200 is Poor.
  if (dpi > 400) return ScreenQuality::Good;
  if (dpi > 200) return ScreenQuality::Average;
  return ScreenQuality::Poor;
}

bool DeviceManagerImpl::IsLandscapeOf(int width, int height) {
  // Avoids dividing by zero for a screen with no height, which counts as not landscape.
  if (height <= 0) return false;
  return static_cast<double>(width) / height > 1;
}

RuntimeType DeviceManagerImpl::RuntimeTypeOf(Engine::BuildRuntime runtime) {
  switch (runtime) {
    case Engine::BuildRuntime::Android:
      return RuntimeType::Android;
    case Engine::BuildRuntime::Ios:
      return RuntimeType::Ios;
    case Engine::BuildRuntime::Editor:
      return RuntimeType::Editor;
    case Engine::BuildRuntime::Other:
      return RuntimeType::NotSupported;
  }
  // Reached only by a value outside the enumerators, which is treated like Other.
  return RuntimeType::NotSupported;
}

DeviceTarget DeviceManagerImpl::DeviceTargetOf(Engine::BuildTarget target) {
  switch (target) {
    case Engine::BuildTarget::Android:
      return DeviceTarget::Android;
    case Engine::BuildTarget::Ios:
      return DeviceTarget::Ios;
    case Engine::BuildTarget::Other:
      return DeviceTarget::NotSupported;
  }
  return DeviceTarget::NotSupported;
}

}  // namespace ORV::Kit::BaseKit::Devices
