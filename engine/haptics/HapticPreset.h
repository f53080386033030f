#pragma once
// The named haptic patterns a phone can play.

namespace Engine {

/// A named haptic pattern.
enum class HapticPreset {
  Selection,
  Success,
  Warning,
  Failure,
  LightImpact,
  MediumImpact,
  HeavyImpact,
  RigidImpact,
  SoftImpact,
};

/// The preset's name as written in logs: "Selection", "MediumImpact", ...
const char* ToString(HapticPreset preset);

}  // namespace Engine
