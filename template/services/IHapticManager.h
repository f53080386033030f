#pragma once
// The framework's gate in front of the haptic presets: the player's switch (persisted), per-platform
// switches and throttling.

#include "engine/haptics/HapticPreset.h"

namespace ORV::PrototypeTemplate {

class IHapticManager {
 public:
  virtual ~IHapticManager() = default;

  /// The player's switch.
  virtual bool IsHapticOn() const = 0;
  /// Switches on and saves.
  virtual void EnableHaptic() = 0;
  /// Switches off and saves.
  virtual void DisableHaptic() = 0;
  /// Plays `preset` unless not allowed or the same preset played less than the minimum delay ago.
  virtual void Haptic(Engine::HapticPreset preset) = 0;
  /// Plays a continuous haptic (intensity and sharpness 0..1, duration in seconds) unless not
  /// allowed or another continuous one played less than the minimum delay ago.
  virtual void ContinuousHaptic(float intensity, float sharpness, float duration) = 0;
};

}  // namespace ORV::PrototypeTemplate
