/*
 * Turns the bytes of a WAV file into a mono float clip. LoadWav reads the file under a size cap
 * and hands its bytes to DecodeWav, which walks the chunks, remembers the format and the location
 * of the sample data, and converts the samples only once the walk is over. Problems found on the
 * way are raised as AudioError with the caller's name for the file in front.
 */
#include "engine/audio/SoundClip.h"

#include <cstring>

#include "engine/files/Files.h"

namespace Engine {
namespace {

// Longest sound accepted: ten minutes at 48 kHz in one channel, far above any clip a game loads.
constexpr std::size_t kMaxFrames = std::size_t{48000} * 600;
// 64 MiB, applied by LoadWav when it reads the file; DecodeWav itself limits only the number of
// frames.
constexpr std::size_t kMaxFileBytes = std::size_t{64} << 20;

// Assembles the little-endian value byte by byte, so neither the host's byte order nor the
// pointer's alignment matters.
std::uint32_t U32(const std::uint8_t* p) {
  return std::uint32_t{p[0]} | std::uint32_t{p[1]} << 8 | std::uint32_t{p[2]} << 16 | std::uint32_t{p[3]} << 24;
}
std::uint16_t U16(const std::uint8_t* p) { return static_cast<std::uint16_t>(p[0] | p[1] << 8); }

float SampleAt(const std::uint8_t* p, int bits, bool isFloat) {
  if (isFloat) {
    float value;
    const std::uint32_t raw = U32(p);
    std::memcpy(&value, &raw, sizeof value);
    return value != value ? 0.0f : value;  // NaN plays as silence
  }
  switch (bits) {
    case 8:
      // 8-bit samples are unsigned with silence at 128: 0 gives -1 and 255 gives about 0.992.
      return (static_cast<int>(p[0]) - 128) / 128.0f;
    case 16:
      return static_cast<std::int16_t>(U16(p)) / 32768.0f;
    case 24: {
      // The three bytes go into the top of the word so that the shift back down extends the sign:
      // FF FF FF becomes FFFFFF00, then -1.
      std::int32_t v =
          static_cast<std::int32_t>(std::uint32_t{p[0]} << 8 | std::uint32_t{p[1]} << 16 | std::uint32_t{p[2]} << 24);
      return static_cast<float>(v >> 8) / 8388608.0f;
    }
    default:
      return static_cast<float>(static_cast<std::int32_t>(U32(p))) / 2147483648.0f;
  }
}

}  // namespace

SoundClip DecodeWav(std::span<const std::uint8_t> bytes, const std::string& what) {
  const auto fail = [&what](const std::string& why) -> AudioError { return AudioError(what + ": " + why); };
  if (bytes.size() < 12 || std::memcmp(bytes.data(), "RIFF", 4) != 0 || std::memcmp(bytes.data() + 8, "WAVE", 4) != 0)
    throw fail("not a WAV file (no RIFF/WAVE header)");
  int channels = 0, rate = 0, bits = 0;
  bool isFloat = false, haveFormat = false;
  // Only a view into the input; decoding waits until after the loop, so the format chunk may also
  // follow the data.
  std::span<const std::uint8_t> data;
  bool haveData = false;
  std::size_t at = 12;
  while (at + 8 <= bytes.size()) {
    const std::uint8_t* chunk = bytes.data() + at;
    const std::uint32_t size = U32(chunk + 4);
    const std::size_t body = at + 8;
    // The loop condition guarantees that body is at most the file size, so this subtraction cannot
    // wrap, whereas adding size to body could on a 32-bit size_t.
    if (size > bytes.size() - body) {
      // A writer that died may leave the data chunk's size too large: use what is there.
      if (std::memcmp(chunk, "data", 4) != 0)
        throw fail("chunk '" + std::string(reinterpret_cast<const char*>(chunk), 4) +
                   "' runs past the end of the file");
    }
    const std::size_t length = std::min<std::size_t>(size, bytes.size() - body);
    if (std::memcmp(chunk, "fmt ", 4) == 0) {
      if (length < 16) throw fail("format chunk too short");
      const std::uint8_t* f = bytes.data() + body;
      int tag = U16(f);
      channels = U16(f + 2);
      // A stored rate above the int range turns negative here and is refused by the range check
      // below.
      rate = static_cast<int>(U32(f + 4));
      bits = U16(f + 14);
      if (tag == 0xFFFE && length >= 26) tag = U16(f + 24);  // WAVE_FORMAT_EXTENSIBLE: the sub-format's tag
      if (tag == 3)
        isFloat = true;
      else if (tag != 1)
        throw fail("unsupported encoding " + std::to_string(tag) + " (PCM or float only)");
      if (isFloat ? bits != 32 : (bits != 8 && bits != 16 && bits != 24 && bits != 32))
        throw fail("unsupported sample size of " + std::to_string(bits) + " bits");
      if (channels < 1 || channels > 8) throw fail("unsupported channel count " + std::to_string(channels));
      if (rate < 1000 || rate > 384000) throw fail("unsupported sample rate " + std::to_string(rate));
      haveFormat = true;
    } else if (std::memcmp(chunk, "data", 4) == 0) {
      data = bytes.subspan(body, length);
      haveData = true;
    }
    // A 5-byte chunk is followed by one pad byte, so the next header starts 6 bytes after this
    // body. A data chunk cut short puts this at or past the end and stops the loop.
    at = body + length + (length & 1);  // chunks are padded to an even size
  }
  if (!haveFormat) throw fail("no format chunk");
  if (!haveData) throw fail("no data chunk");
  const std::size_t frameBytes = static_cast<std::size_t>(channels) * static_cast<std::size_t>(bits / 8);
  // The format checks make frameBytes at least 1, and the integer division drops an incomplete
  // last frame.
  const std::size_t frames = data.size() / frameBytes;
  if (frames > kMaxFrames) throw fail("longer than ten minutes");
  SoundClip clip;
  clip.sampleRate = rate;
  clip.samples.resize(frames);
  for (std::size_t i = 0; i < frames; ++i) {
    float sum = 0.0f;
    for (int c = 0; c < channels; ++c)
      sum += SampleAt(data.data() + i * frameBytes + static_cast<std::size_t>(c) * (bits / 8), bits, isFloat);
    // Dividing by the channel count keeps the average within the range of the samples; a plain sum
    // of two loud channels could reach 2.
    clip.samples[i] = sum / static_cast<float>(channels);
  }
  return clip;
}

SoundClip LoadWav(const std::filesystem::path& path) {
  std::optional<std::vector<std::uint8_t>> bytes;
  try {
    bytes = Files::ReadAllBytes(path, kMaxFileBytes);
  } catch (const FileError& error) {
    throw AudioError(path.string() + ": " + error.what());
  }
  // An empty result is reported as a missing file, while a FileError keeps its own message.
  if (!bytes) throw AudioError(path.string() + ": no such file");
  return DecodeWav(*bytes, path.string());
}

}  // namespace Engine
