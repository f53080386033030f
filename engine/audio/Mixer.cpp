/*
 * Mixes one-shot sounds and one looping music track into interleaved output frames. Play and
 * PlayMusic fill slots through Start; Render then works in short blocks, calling Mix to add each
 * busy slot into a mono buffer, which is scaled, clipped and copied to every channel. A slot is
 * free when its clip pointer is null, so a voice ends by having an empty Slot assigned over it.
 * Nothing here takes a lock, so callers on different threads must serialise their calls.
 */
#include "engine/audio/Mixer.h"

#include <algorithm>
#include <cmath>
#include <stdexcept>

namespace Engine {
namespace {

constexpr int kBlock = 256;  // frames mixed per pass of Render

// NaN is caught first because std::clamp would let it through, and one NaN volume would turn the
// whole mixed block into NaN.
float Volume(float volume) { return std::isnan(volume) ? 0.0f : std::clamp(volume, 0.0f, 1.0f); }
float Pitch(float pitch) { return std::isnan(pitch) ? 1.0f : std::clamp(pitch, 0.125f, 8.0f); }

}  // namespace

Mixer::Mixer(int rate, int channels, MixerLimits limits) : _rate(rate), _channels(channels), _limits(limits) {
  if (rate < 1000 || channels < 1 || channels > 8) throw std::invalid_argument("Mixer: unusable output format");
  // Play dereferences the slot it picks, so there must be at least one slot and at least one voice
  // allowed per clip; with zero of either its target could be null.
  _limits.voices = std::max(1, _limits.voices);
  _limits.voicesPerClip = std::max(1, _limits.voicesPerClip);
  _slots.resize(static_cast<std::size_t>(_limits.voices));
}

void Mixer::Start(Slot& slot, std::shared_ptr<const SoundClip> clip, float volume, float pitch) {
  // A 22050 Hz clip at pitch 1 on a 44100 Hz output steps 0.5 samples per frame. This must be
  // computed before the clip pointer is moved away below.
  slot.step = static_cast<double>(pitch) * clip->sampleRate / _rate;
  slot.clip = std::move(clip);
  // A new id on each start makes handles to the slot's former voice stale, so Stop and Find no
  // longer match them.
  slot.id = _next++;
  slot.volume = volume;
  slot.pitch = pitch;
  slot.position = 0.0;
}

VoiceId Mixer::Play(std::shared_ptr<const SoundClip> clip, float volume, float pitch) {
  volume = Volume(volume);
  if (!clip || clip->samples.empty() || volume <= 0.0f || _muted) return 0;
  pitch = Pitch(pitch);
  // The oldest voice has the lowest id: voices are numbered as they start.
  Slot* free = nullptr;
  Slot* oldest = nullptr;
  Slot* oldestOfClip = nullptr;
  int ofClip = 0;
  for (Slot& slot : _slots) {
    if (!slot.clip) {
      if (!free) free = &slot;
      continue;
    }
    if (!oldest || slot.id < oldest->id) oldest = &slot;
    if (slot.clip == clip) {
      ++ofClip;
      if (!oldestOfClip || slot.id < oldestOfClip->id) oldestOfClip = &slot;
    }
  }
  // The clip's own limit is tested before free slots: with voicesPerClip at 4, a fifth play
  // replaces that clip's oldest voice even while other slots are empty.
  Slot* target = ofClip >= _limits.voicesPerClip ? oldestOfClip : (free ? free : oldest);
  Start(*target, std::move(clip), volume, pitch);
  return target->id;
}

void Mixer::PlayMusic(std::shared_ptr<const SoundClip> clip, float volume) {
  volume = Volume(volume);
  if (!clip || clip->samples.empty()) {
    StopMusic();
    return;
  }
  Start(_music, std::move(clip), volume, 1.0f);
}

void Mixer::StopMusic() { _music = Slot{}; }

void Mixer::Stop(VoiceId voice) {
  for (Slot& slot : _slots)
    if (voice != 0 && slot.id == voice) slot = Slot{};
}

void Mixer::StopAll() {
  for (Slot& slot : _slots) slot = Slot{};
}

void Mixer::SetMasterVolume(float volume) { _master = Volume(volume); }

bool Mixer::Mix(Slot& slot, float* mix, int frames, bool loop) {
  const std::vector<float>& s = slot.clip->samples;
  const double length = static_cast<double>(s.size());
  const float volume = slot.volume;
  for (int i = 0; i < frames; ++i) {
    if (slot.position >= length) {
      if (!loop) return false;
      // Wrapping keeps the overshoot: position 100.5 in a 100-sample clip resumes at 0.5, and a
      // step longer than the clip still lands inside it.
      slot.position = std::fmod(slot.position, length);
    }
    const auto index = static_cast<std::size_t>(slot.position);
    const float fraction = static_cast<float>(slot.position - static_cast<double>(index));
    const std::size_t nextIndex = index + 1;
    // Past the last sample a one-shot fades to silence, a loop joins its start.
    const float next = nextIndex < s.size() ? s[nextIndex] : (loop ? s[0] : 0.0f);
    // Linear interpolation: position 2.25 takes three quarters of sample 2 and one quarter of
    // sample 3.
    mix[i] += (s[index] + (next - s[index]) * fraction) * volume;
    slot.position += slot.step;
  }
  return true;
}

void Mixer::Render(float* out, int frames) {
  _rendered += static_cast<std::uint64_t>(std::max(frames, 0));
  float mix[kBlock];
  for (int done = 0; done < frames;) {
    const int n = std::min(kBlock, frames - done);
    std::fill(mix, mix + n, 0.0f);
    for (Slot& slot : _slots)
      if (slot.clip && !Mix(slot, mix, n, false)) slot = Slot{};
    if (_music.clip) Mix(_music, mix, n, true);
    // Muting acts on the gain, after Mix has run, so positions keep advancing and sounds resume
    // where they would have been.
    const float gain = _muted ? 0.0f : _master;
    float* o = out + static_cast<std::size_t>(done) * static_cast<std::size_t>(_channels);
    for (int i = 0; i < n; ++i) {
      const float v = std::clamp(mix[i] * gain, -1.0f, 1.0f);
      for (int c = 0; c < _channels; ++c) *o++ = v;
    }
    done += n;
  }
}

void Mixer::Render(std::int16_t* out, int frames) {
  float block[kBlock * 8];
  // The buffer holds 2048 floats, which is 1024 stereo frames or 256 frames of eight channels, the
  // most the constructor accepts.
  const int perPass = kBlock * 8 / _channels;
  for (int done = 0; done < frames;) {
    const int n = std::min(perPass, frames - done);
    Render(block, n);
    std::int16_t* o = out + static_cast<std::size_t>(done) * static_cast<std::size_t>(_channels);
    // Scaling by 32767 keeps a full-scale +1 inside the 16-bit range.
    for (int i = 0; i < n * _channels; ++i) o[i] = static_cast<std::int16_t>(std::lrint(block[i] * 32767.0f));
    done += n;
  }
}

int Mixer::playingCount() const {
  return static_cast<int>(std::count_if(_slots.begin(), _slots.end(), [](const Slot& s) { return s.clip != nullptr; }));
}

const Mixer::Slot* Mixer::Find(VoiceId voice) const {
  if (voice == 0) return nullptr;
  for (const Slot& slot : _slots)
    if (slot.id == voice && slot.clip) return &slot;
  return nullptr;
}

bool Mixer::IsPlaying(VoiceId voice) const { return Find(voice) != nullptr; }

Mixer::VoiceState Mixer::Voice(VoiceId voice) const {
  const Slot* slot = Find(voice);
  if (!slot) return {};
  return {slot->clip.get(), slot->volume, slot->pitch};
}

}  // namespace Engine
