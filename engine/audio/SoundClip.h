#pragma once
// A sound held in memory: mono samples from -1 to 1 at their own sample rate, read from a PCM WAV
// file (8-, 16-, 24- or 32-bit integers, or 32-bit floats; several channels are averaged to one).

#include <cstdint>
#include <filesystem>
#include <span>
#include <stdexcept>
#include <string>
#include <vector>

namespace Engine {

/// A sound file that cannot be used; the message names the file and what is wrong with it.
class AudioError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

struct SoundClip {
  int sampleRate = 22050;
  std::vector<float> samples;

  double seconds() const { return sampleRate > 0 ? static_cast<double>(samples.size()) / sampleRate : 0.0; }
};

/// Decodes a WAV file's bytes; `what` names it in errors ("assets/sounds/coin.wav: no data chunk").
SoundClip DecodeWav(std::span<const std::uint8_t> bytes, const std::string& what);
/// Reads and decodes a WAV file; a missing, unreadable or damaged file raises AudioError.
SoundClip LoadWav(const std::filesystem::path& path);

}  // namespace Engine
