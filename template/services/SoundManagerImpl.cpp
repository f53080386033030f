/*
 * Combines a stored switch with a mute for this run and drives the engine's mute from both. Each
 * change passes through SetSwitch, which updates the flag, then the audio, then the store; the
 * constructor sends the loaded value the same way.
 */
#include "template/services/SoundManagerImpl.h"

#include <string>

#include "engine/audio/Audio.h"
#include "engine/core/Runtime.h"
#include "engine/files/Files.h"
#include "engine/input/Input.h"
#include "engine/log/Log.h"
#include "template/services/DataManagerImpl.h"
#include "template/services/StoredInt.h"

namespace ORV::PrototypeTemplate {

SoundManagerImpl::SoundManagerImpl(bool mutedForRun) : _mutedForRun(mutedForRun) {
  _soundDataManager = std::make_unique<DataManagerImpl>(SoundDataFileName);
  SetSwitch(ReadStoredBool(_soundDataManager.get(), SoundOnKey).value_or(true));
}

SoundManagerImpl::~SoundManagerImpl() = default;

void SoundManagerImpl::EnableSound() {
  // Without this the switch would go on while IsAudible stayed false.
  _mutedForRun = false;
  SetSwitch(true);
}

void SoundManagerImpl::DisableSound() { SetSwitch(false); }

void SoundManagerImpl::ToggleSound() {
  // Tests audibility, not the switch: switched on but muted for the run, a toggle unmutes.
  if (IsAudible())
    DisableSound();
  else
    EnableSound();
}

void SoundManagerImpl::SetSwitch(bool on) {
  _isSoundOn = on;
  Engine::Audio::Current().SetMuted(!IsAudible());
  _soundDataManager->SetData(SoundOnKey, on);
  try {
    _soundDataManager->SaveData();
  } catch (const Engine::FileError& error) {
    // The switch holds for this run; the next successful save keeps it.
    Engine::Log::Error(std::string("Sound switch could not be saved: ") + error.what());
  }
}

Engine::Connection SoundManagerImpl::WatchToggleKey(Engine::KeyCode key) {
  return Engine::Runtime::Current().AddSystem(Engine::FrameSystem::Shortcuts, [this, key] {
    if (Engine::Input::GetKeyDown(key)) ToggleSound();
  });
}

}  // namespace ORV::PrototypeTemplate
