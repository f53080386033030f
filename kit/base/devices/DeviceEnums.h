#pragma once
// The device and build kinds the kit answers with. Values are fixed.

namespace ORV::Kit::BaseKit {

/// The runtime the application was built for.
enum class RuntimeType { Android = 0, Ios = 1, Editor = 2, NotSupported = 3 };
/// The shape of the screen, portrait or landscape alike.
enum class ScreenRatio { ratio_16_9 = 0, ratio_4_3 = 1, ratio_18_9 = 2 };

/// "Android", "Ios", "Editor" or "NotSupported".
const char* ToString(RuntimeType runtime);

}  // namespace ORV::Kit::BaseKit

namespace ORV::Kit::BaseKit::Devices {

using BaseKit::RuntimeType;
using BaseKit::ScreenRatio;

/// The device platform the build targets.
enum class DeviceTarget { Android = 0, Ios = 1, NotSupported = 2 };
/// How dense the screen is.
enum class ScreenQuality { Poor = 0, Average = 1, Good = 2 };

/// "Android", "Ios" or "NotSupported".
const char* ToString(DeviceTarget target);

}  // namespace ORV::Kit::BaseKit::Devices
