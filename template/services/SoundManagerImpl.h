#pragma once
// The sound switch behind its own store ("sound_data", entry "sound_on"; missing means on), kept
// like the haptics switch: read at construction and written back at once. It mutes or unmutes the
// current runtime's Engine::Audio; the M key can toggle it.
//
//   SoundManagerImpl sound(options.mute);
//   Engine::ScopedConnection key = sound.WatchToggleKey();

#include <memory>

#include "engine/core/Connection.h"
#include "engine/input/InputState.h"
#include "template/services/ISoundManager.h"

namespace ORV::PrototypeTemplate {

class IDataManager;

class SoundManagerImpl : public ISoundManager {
 public:
  static constexpr const char* SoundDataFileName = "sound_data";
  static constexpr const char* SoundOnKey = "sound_on";

  /// Loads the switch (needs a current runtime); `mutedForRun` silences this run only.
  explicit SoundManagerImpl(bool mutedForRun = false);
  ~SoundManagerImpl() override;

  bool IsSoundOn() const override { return _isSoundOn; }
  bool IsAudible() const override { return _isSoundOn && !_mutedForRun; }
  void EnableSound() override;
  void DisableSound() override;
  void ToggleSound() override;

  /// Toggles the sound whenever `key` goes down, until the connection ends.
  [[nodiscard]] Engine::Connection WatchToggleKey(Engine::KeyCode key = Engine::KeyCode::M);

 private:
  void SetSwitch(bool on);

  std::unique_ptr<IDataManager> _soundDataManager;
  bool _isSoundOn = true;
  bool _mutedForRun;
};

}  // namespace ORV::PrototypeTemplate
