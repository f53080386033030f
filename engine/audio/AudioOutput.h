#pragma once
// The sound card: SDL's audio opened at run time (the library is loaded with dlopen when the first
// output opens, as the window does), a device whose callback renders a Mixer on SDL's audio thread.
// Everything that changes the mixer from the game's thread goes through Locked.

#include <functional>
#include <memory>
#include <string>

#include "engine/audio/Mixer.h"

namespace Engine {

struct AudioOutputFormat {
  int rate = 44100;
  int channels = 2;
  /// Frames per callback: 1024 at 44.1 kHz is 23 ms of latency.
  int bufferFrames = 1024;
};

class AudioOutput {
 public:
  /// Opens SDL's audio and its default device (the driver SDL_AUDIODRIVER names, if any), 16-bit
  /// samples in `format` (SDL converts for a device that wants another). Null, with the reason in
  /// `error`, when SDL or a device cannot be had, or at once when no driver is named and the
  /// machine has neither sound hardware (/dev/snd) nor a sound server.
  static std::unique_ptr<AudioOutput> Open(const AudioOutputFormat& format, MixerLimits limits, std::string& error);
  ~AudioOutput();
  AudioOutput(const AudioOutput&) = delete;
  AudioOutput& operator=(const AudioOutput&) = delete;

  /// Runs `change` on the mixer while the device is not rendering.
  void Locked(const std::function<void(Mixer&)>& change);
  /// The driver SDL chose ("pulseaudio", "alsa", "disk"…).
  const std::string& driver() const { return _driver; }

 private:
  AudioOutput(std::uint32_t device, const AudioOutputFormat& format, MixerLimits limits, std::string driver);
  static void Callback(void* self, std::uint8_t* stream, int bytes);

  std::uint32_t _device;
  Mixer _mixer;
  std::string _driver;
};

}  // namespace Engine
