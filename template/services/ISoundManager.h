#pragma once
// The framework's gate in front of the engine's audio: the player's sound switch (persisted), and
// a mute for one run (--mute) that leaves the saved switch alone.

namespace ORV::PrototypeTemplate {

class ISoundManager {
 public:
  virtual ~ISoundManager() = default;

  /// The player's saved switch.
  virtual bool IsSoundOn() const = 0;
  /// Whether sound is heard now: the switch is on and the run is not muted.
  virtual bool IsAudible() const = 0;
  /// Switches on and saves; also ends a mute of the run.
  virtual void EnableSound() = 0;
  /// Switches off and saves.
  virtual void DisableSound() = 0;
  /// Switches off when sound is heard, on otherwise (the M key).
  virtual void ToggleSound() = 0;
};

}  // namespace ORV::PrototypeTemplate
