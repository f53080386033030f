#pragma once
// Haptic presets and continuous haptics. A desktop has no vibration motor: what would have played
// is recorded (tests read it) and written to the engine log at verbose level.

#include <vector>

#include "engine/haptics/HapticPreset.h"

namespace Engine {

class Runtime;

/// One haptic that played.
struct PlayedHaptic {
  enum class Kind { Preset, Continuous };
  Kind kind = Kind::Preset;
  HapticPreset preset = HapticPreset::Selection;  // Preset only
  float intensity = 0.0f;                         // Continuous only: 0 to 1
  float sharpness = 0.0f;                         // Continuous only: 0 to 1
  float duration = 0.0f;                          // Continuous only: seconds
  double unscaledTime = 0.0;                      // when it played (the runtime's unscaled clock)
};

/// The haptics of one runtime (Runtime::Service<Haptics>()), or a standalone one in tests.
class Haptics {
 public:
  Haptics() = default;
  explicit Haptics(Runtime& runtime) : _runtime(&runtime) {}

  /// The current runtime's haptics; raises std::logic_error when no runtime is current.
  static Haptics& Current();

  /// Plays a named preset at once; nothing when the device has no haptics.
  void PlayPreset(HapticPreset preset);
  /// Plays a continuous vibration at once: intensity and sharpness 0 to 1 (clamped), duration in
  /// seconds (negative or NaN: 0). Nothing when the device has no haptics.
  void PlayContinuous(float intensity, float sharpness, float duration);

  /// Whether the device can play haptics. The desktop answers true so the layers above work.
  bool IsSupported() const { return _supported; }
  void SetSupported(bool supported) { _supported = supported; }

  /// Everything played so far, oldest first.
  const std::vector<PlayedHaptic>& played() const { return _played; }
  void ClearPlayed() { _played.clear(); }

 private:
  double Now() const;

  Runtime* _runtime = nullptr;
  bool _supported = true;
  std::vector<PlayedHaptic> _played;
};

}  // namespace Engine
