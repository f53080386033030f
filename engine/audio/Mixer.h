#pragma once
// The software mixer behind the audio output: voices playing sound clips at a volume and a pitch,
// one looping music voice, a master volume, rendered into interleaved frames on request. It knows
// no device: the output calls Render from its own thread under the device's lock, tests call it
// directly. Rendering never allocates.
//
//   Mixer mixer(44100, 2);
//   mixer.Play(clip, 0.8f, 1.1f);
//   mixer.Render(buffer, 512);   // 512 stereo frames

#include <cstdint>
#include <memory>
#include <vector>

#include "engine/audio/SoundClip.h"

namespace Engine {

/// Names one voice from Play; 0 names none.
using VoiceId = std::uint64_t;

struct MixerLimits {
  /// Sounds playing at once, music aside; a sound played at the limit takes the voice that has
  /// played longest.
  int voices = 16;
  /// Voices one clip may hold; at that count a new play restarts the clip's oldest voice instead,
  /// so a burst of the same sound does not stack into a roar nor push out every other sound.
  int voicesPerClip = 4;
};

class Mixer {
 public:
  /// `rate` frames per second, `channels` interleaved channels (the same signal in each).
  Mixer(int rate, int channels, MixerLimits limits = {});

  /// Starts `clip` at `volume` (0 to 1; 0, negative or NaN plays nothing and takes no voice) and
  /// `pitch` (speed factor, held between 1/8 and 8; NaN plays at 1). Returns the voice, or 0.
  VoiceId Play(std::shared_ptr<const SoundClip> clip, float volume = 1.0f, float pitch = 1.0f);
  /// Loops `clip` as the music at `volume`, from its start; replaces the music playing.
  void PlayMusic(std::shared_ptr<const SoundClip> clip, float volume = 1.0f);
  void StopMusic();
  void Stop(VoiceId voice);
  void StopAll();

  /// Scales everything, music included (0 to 1).
  void SetMasterVolume(float volume);
  float masterVolume() const { return _master; }
  /// Silence while muted: voices and music go on, unheard; new sounds are not started.
  void SetMuted(bool muted) { _muted = muted; }
  bool muted() const { return _muted; }

  /// Mixes the next `frames` frames into `out` (frames × channels values, -1 to 1, clipped).
  void Render(float* out, int frames);
  /// The same as 16-bit signed samples.
  void Render(std::int16_t* out, int frames);

  /// Frames rendered since the mixer was made: where the next sound started will begin.
  std::uint64_t renderedFrames() const { return _rendered; }
  int rate() const { return _rate; }
  int channels() const { return _channels; }
  /// Sounds playing now (the music not counted).
  int playingCount() const;
  bool IsPlaying(VoiceId voice) const;
  bool musicPlaying() const { return _music.clip != nullptr; }
  /// The clip, volume and pitch of a playing voice (null clip when it has ended).
  struct VoiceState {
    const SoundClip* clip = nullptr;
    float volume = 0.0f;
    float pitch = 1.0f;
  };
  VoiceState Voice(VoiceId voice) const;

 private:
  struct Slot {
    std::shared_ptr<const SoundClip> clip;
    VoiceId id = 0;
    float volume = 0.0f;
    float pitch = 1.0f;
    double position = 0.0;  // in clip samples
    double step = 1.0;      // clip samples per output frame
  };
  void Start(Slot& slot, std::shared_ptr<const SoundClip> clip, float volume, float pitch);
  /// Adds `frames` mono frames of the slot into `mix`; false once a one-shot slot has ended.
  static bool Mix(Slot& slot, float* mix, int frames, bool loop);
  const Slot* Find(VoiceId voice) const;

  int _rate;
  int _channels;
  MixerLimits _limits;
  std::vector<Slot> _slots;
  Slot _music;
  VoiceId _next = 1;
  std::uint64_t _rendered = 0;
  float _master = 1.0f;
  bool _muted = false;
};

}  // namespace Engine
