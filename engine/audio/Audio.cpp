/*
 * Keeps the named clips, the chosen music, the volume and the mute on this side, and passes
 * changes on to the mixer while an output is open. OpenOutput applies the kept state to the new
 * mixer, so what was set earlier takes effect then. The mixer is reached through
 * AudioOutput::Locked because the sound callback renders from it too.
 */
#include "engine/audio/Audio.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "engine/core/Runtime.h"
#include "engine/log/Log.h"

namespace Engine {

Audio& Audio::Current() { return Runtime::Current().Service<Audio>(); }

Audio::~Audio() { CloseOutput(); }

// A standalone Audio has no clock, so its plays are all stamped 0.
double Audio::Now() const { return _runtime ? _runtime->clock().unscaledTime() : 0.0; }

void Audio::Load(const std::string& name, const std::filesystem::path& file) {
  if (Has(name)) return;
  Add(name, LoadWav(file));
}

void Audio::Add(const std::string& name, SoundClip clip) {
  auto shared = std::make_shared<const SoundClip>(std::move(clip));
  // A clip replaced while it plays stays alive in its voices until they end.
  _clips[name] = std::move(shared);
}

std::shared_ptr<const SoundClip> Audio::Find(const std::string& name) {
  const auto it = _clips.find(name);
  if (it != _clips.end()) return it->second;
  // The insertion succeeds just the first time, which limits the warning to one per name.
  if (_unknownWarned.insert(name).second) Log::Warning("Audio: no sound named \"" + name + "\" was loaded");
  return nullptr;
}

void Audio::Play(const std::string& name, float volume, float pitch) {
  std::shared_ptr<const SoundClip> clip = Find(name);
  if (!clip) return;
  PlayedSound played{name, volume, pitch, Now(), _output != nullptr && !_muted};
  if (_output)
    _output->Locked([&](Mixer& mixer) {
      // Read under the same lock as the Play below, so no buffer is rendered in between. With
      // 24000 frames rendered at a rate of 48000, the sound begins at 0.5 s.
      played.outputSeconds = static_cast<double>(mixer.renderedFrames()) / mixer.rate();
      mixer.Play(clip, volume, pitch);
    });
  char line[192];
  std::snprintf(line, sizeof line, "Audio: %s at %.3f s (volume %.2f, pitch %.2f)", name.c_str(), played.unscaledTime,
                static_cast<double>(volume), static_cast<double>(pitch));
  std::string text = line;
  if (played.outputSeconds >= 0) {
    std::snprintf(line, sizeof line, ", output at %.3f s", played.outputSeconds);
    text += line;
  }
  if (!played.heard) text += ", unheard";
  Log::Verbose(text);
  ++_playedCount;
  // Moved last, since the log text above still reads its fields.
  _played.push_back(std::move(played));
  if (_played.size() > kPlayedKept) _played.pop_front();
}

void Audio::PlayMusic(const std::string& name, float volume) {
  std::shared_ptr<const SoundClip> clip = Find(name);
  if (!clip) return;
  // Stored even without an output, for OpenOutput to start later.
  _music = Music{name, volume};
  if (_output) _output->Locked([&](Mixer& mixer) { mixer.PlayMusic(std::move(clip), volume); });
}

void Audio::StopMusic() {
  _music.reset();
  if (_output) _output->Locked([](Mixer& mixer) { mixer.StopMusic(); });
}

void Audio::SetMasterVolume(float volume) {
  // std::clamp would let NaN through, as its comparisons are all false; it becomes silence
  // instead.
  _master = std::isnan(volume) ? 0.0f : std::clamp(volume, 0.0f, 1.0f);
  if (_output) _output->Locked([this](Mixer& mixer) { mixer.SetMasterVolume(_master); });
}

void Audio::SetMuted(bool muted) {
  if (muted == _muted) return;
  _muted = muted;
  Log::Info(muted ? "Audio: sound off" : "Audio: sound on");
  if (_output) _output->Locked([muted](Mixer& mixer) { mixer.SetMuted(muted); });
}

bool Audio::OpenOutput(const AudioOutputFormat& format, MixerLimits limits) {
  // A failed attempt is remembered too, so the device is not tried again, nor the warning
  // repeated, until CloseOutput clears the flag.
  if (_output || _outputTried) return _output != nullptr;
  _outputTried = true;
  std::string error;
  _output = AudioOutput::Open(format, limits, error);
  if (!_output) {
    Log::Warning("Audio: no sound device (" + error + "); the game plays silently");
    return false;
  }
  Log::Info("Audio: playing through SDL's " + _output->driver() + " driver");
  // Looked up before the lock is taken, to hold up the sound callback as briefly as possible.
  std::shared_ptr<const SoundClip> music = _music ? Find(_music->name) : nullptr;
  _output->Locked([&](Mixer& mixer) {
    mixer.SetMasterVolume(_master);
    mixer.SetMuted(_muted);
    if (music) mixer.PlayMusic(music, _music->volume);
  });
  return true;
}

void Audio::CloseOutput() {
  _output.reset();
  _outputTried = false;
}

}  // namespace Engine
