/*
 * Turns the runtime and device target enums into fixed texts, one switch for each.
 */
#include "kit/base/devices/DeviceEnums.h"

namespace ORV::Kit::BaseKit {

const char* ToString(RuntimeType runtime) {
  switch (runtime) {
    case RuntimeType::Android:
      return "Android";
    case RuntimeType::Ios:
      return "Ios";
    case RuntimeType::Editor:
      return "Editor";
    case RuntimeType::NotSupported:
      return "NotSupported";
  }
  // Reached only by a value outside the enumerators, such as static_cast<RuntimeType>(7); the
  // result is still a valid string.
  return "Unknown";
}

}  // namespace ORV::Kit::BaseKit

namespace ORV::Kit::BaseKit::Devices {

const char* ToString(DeviceTarget target) {
  switch (target) {
    case DeviceTarget::Android:
      return "Android";
    case DeviceTarget::Ios:
      return "Ios";
    case DeviceTarget::NotSupported:
      return "NotSupported";
  }
  return "Unknown";
}

}  // namespace ORV::Kit::BaseKit::Devices
