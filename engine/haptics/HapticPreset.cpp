/*
 * Maps each haptic preset to its fixed name for log text.
 */
#include "engine/haptics/HapticPreset.h"

namespace Engine {

const char* ToString(HapticPreset preset) {
  switch (preset) {
    case HapticPreset::Selection:
      return "Selection";
    case HapticPreset::Success:
      return "Success";
    case HapticPreset::Warning:
      return "Warning";
    case HapticPreset::Failure:
      return "Failure";
    case HapticPreset::LightImpact:
      return "LightImpact";
    case HapticPreset::MediumImpact:
      return "MediumImpact";
    case HapticPreset::HeavyImpact:
      return "HeavyImpact";
    case HapticPreset::RigidImpact:
      return "RigidImpact";
    case HapticPreset::SoftImpact:
      return "SoftImpact";
  }
  // Reached only by a value outside the enumerators, such as a cast integer. With no default case,
  // compilers can warn when a new preset is not handled here.
  return "Unknown";
}

}  // namespace Engine
