// WAV files as the sound loader reads them: the sample encodings it takes, channels averaged to
// one, and damaged files refused with a message that names the file and the fault.

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "engine/audio/SoundClip.h"
#include "engine/files/Files.h"
#include "engine/files/TempFolder.h"
#include "tests/support/MessageOf.h"

namespace Engine {
namespace {

using Bytes = std::vector<std::uint8_t>;

// Writes the low byte first, as WAV stores its numbers. The cast drops whatever lies above bit 7,
// so bits of v above the low sixteen are lost without notice and callers mask negative samples
// themselves.
void Put16(Bytes& b, unsigned v) {
  b.push_back(static_cast<std::uint8_t>(v));
  b.push_back(static_cast<std::uint8_t>(v >> 8));
}
// Low half first, so together with Put16 the four bytes end up in little-endian order.
void Put32(Bytes& b, std::uint32_t v) {
  Put16(b, v & 0xFFFF);
  Put16(b, v >> 16);
}
// Copies exactly four characters of id, so a shorter string would be read past its end. The
// default of claimed is a marker for "write the true size". Another value goes into the header as
// it stands and also leaves out the padding, which is how the tests below build chunks that lie
// about their length.
void Chunk(Bytes& b, const char* id, const Bytes& body, std::uint32_t claimed = 0xFFFFFFFF) {
  b.insert(b.end(), id, id + 4);
  Put32(b, claimed == 0xFFFFFFFF ? static_cast<std::uint32_t>(body.size()) : claimed);
  b.insert(b.end(), body.begin(), body.end());
  // RIFF chunks start on even offsets. The padding byte is not counted in the size written above,
  // so a reader has to skip it by itself.
  if (body.size() % 2 && claimed == 0xFFFFFFFF) b.push_back(0);
}
// Builds the 16-byte body of a "fmt " chunk. The byte rate and the frame size are derived from the
// other values: 22050 Hz, mono, 16 bits gives 44100 bytes a second and 2 bytes a frame. Nothing is
// checked, so the refusal tests can ask for 0 channels or 12 bits.
Bytes Format(unsigned tag, unsigned channels, std::uint32_t rate, unsigned bits) {
  Bytes f;
  Put16(f, tag);
  Put16(f, channels);
  Put32(f, rate);
  Put32(f, rate * channels * bits / 8);
  Put16(f, channels * bits / 8);
  Put16(f, bits);
  return f;
}
Bytes Riff(const Bytes& chunks) {
  Bytes b = {'R', 'I', 'F', 'F'};
  // The RIFF size counts what follows it: the four letters of WAVE plus the chunks, but not the
  // RIFF tag or the size field.
  Put32(b, static_cast<std::uint32_t>(chunks.size() + 4));
  b.insert(b.end(), {'W', 'A', 'V', 'E'});
  b.insert(b.end(), chunks.begin(), chunks.end());
  return b;
}
Bytes Wav(unsigned tag, unsigned channels, unsigned bits, const Bytes& data, std::uint32_t rate = 22050) {
  Bytes chunks;
  Chunk(chunks, "fmt ", Format(tag, channels, rate, bits));
  Chunk(chunks, "data", data);
  return Riff(chunks);
}

// Each encoding holds the same three levels: silence, half of full scale and the negative limit.
// One set of expectations then serves all five files, and a wrong sign or divisor in one decoder
// shows up under that case's name.
TEST(SoundClipTest, DecodesEachSampleEncodingToTheSameLevels) {
  Bytes s16, s24, s32, f32;
  // 8-bit WAV samples are unsigned with silence at 128: (192 - 128) / 128 = 0.5 and (0 - 128) /
  // 128 = -1.
  const Bytes s8{128, 192, 0};
  // The mask keeps the low sixteen bits of the two's complement value, so -32768 is stored as
  // 0x8000. 16384 / 32768 gives 0.5.
  for (int v : {0, 16384, -32768}) Put16(s16, static_cast<unsigned>(v) & 0xFFFF);
  // Three bytes a sample, low byte first. 0x400000 is half of 0x800000, and 0x800000 itself has
  // only the sign bit set, which reads as -1.
  for (std::uint32_t v : {0u, 0x400000u, 0x800000u}) {
    Put16(s24, v & 0xFFFF);
    s24.push_back(static_cast<std::uint8_t>(v >> 16));
  }
  for (std::uint32_t v : {0u, 0x40000000u, 0x80000000u}) Put32(s32, v);
  for (float v : {0.0f, 0.5f, -1.0f}) {
    std::uint32_t raw;
    // Copies the bits of the float unchanged; a cast would convert the value to an integer
    // instead.
    std::memcpy(&raw, &v, 4);
    Put32(f32, raw);
  }
  const struct {
    const char* name;
    Bytes file;
  } cases[] = {{"16-bit", Wav(1, 1, 16, s16)},
               {"8-bit", Wav(1, 1, 8, s8)},
               {"24-bit", Wav(1, 1, 24, s24)},
               {"32-bit", Wav(1, 1, 32, s32)},
               {"float", Wav(3, 1, 32, f32)}};
  for (const auto& c : cases) {
    const SoundClip clip = DecodeWav(c.file, c.name);
    EXPECT_EQ(clip.sampleRate, 22050) << c.name;
    ASSERT_EQ(clip.samples.size(), 3u) << c.name;
    EXPECT_FLOAT_EQ(clip.samples[0], 0.0f) << c.name;
    EXPECT_FLOAT_EQ(clip.samples[1], 0.5f) << c.name;
    EXPECT_FLOAT_EQ(clip.samples[2], -1.0f) << c.name;
  }
}

// The samples alternate left and right: (16384, 0) averages to 8192 / 32768 = 0.25, and (-16384,
// -16384) to -0.5. A reader that forgot the padding after LIST would look for "fmt " one byte too
// early.
TEST(SoundClipTest, StereoIsAveragedAndUnknownChunksAndOddPaddingAreSkipped) {
  Bytes data;
  for (int v : {16384, 0, -16384, -16384}) Put16(data, static_cast<unsigned>(v) & 0xFFFF);
  Bytes chunks;
  Chunk(chunks, "LIST", Bytes{'a', 'b', 'c'});  // odd size: padded to four bytes
  Chunk(chunks, "fmt ", Format(1, 2, 44100, 16));
  Chunk(chunks, "data", data);
  const SoundClip clip = DecodeWav(Riff(chunks), "stereo.wav");
  EXPECT_EQ(clip.sampleRate, 44100);
  ASSERT_EQ(clip.samples.size(), 2u);
  EXPECT_FLOAT_EQ(clip.samples[0], 0.25f);
  EXPECT_FLOAT_EQ(clip.samples[1], -0.5f);
  EXPECT_NEAR(clip.seconds(), 2.0 / 44100, 1e-12);
}

// The bytes 0, 64 are 0x4000, or 0.5, and 0, 192 are 0xC000, or -0.5. The lone 7 is half a sample
// and is dropped, so the count comes from the bytes present and not from the claimed 1000.
TEST(SoundClipTest, ADataChunkCutShortKeepsTheWholeFramesThereAre) {
  Bytes chunks;
  Chunk(chunks, "fmt ", Format(1, 1, 22050, 16));
  Chunk(chunks, "data", Bytes{0, 64, 0, 192, 7},
        1000);  // claims 1000 bytes, holds two frames and a half
  const SoundClip clip = DecodeWav(Riff(chunks), "cut.wav");
  ASSERT_EQ(clip.samples.size(), 2u);
  EXPECT_FLOAT_EQ(clip.samples[1], -0.5f);
}

TEST(SoundClipTest, DamagedFilesAreRefusedWithTheirNameAndFault) {
  Bytes noData, noFormat, badChunk;
  Chunk(noData, "fmt ", Format(1, 1, 22050, 16));
  Chunk(noFormat, "data", Bytes{0, 0});
  Chunk(badChunk, "fmt ", Format(1, 1, 22050, 16));
  // Claims 500 bytes but holds two. A chunk other than data that runs past the end is refused,
  // whereas a short data chunk is kept as far as it goes.
  Chunk(badChunk, "LIST", Bytes{1, 2}, 500);
  // The expected texts are compared whole, so they also fix which fault is named when a file has
  // several: the encoding 2 file has an odd sample size of 4 bits too, yet the encoding is
  // reported. 16 bits is refused here only because tag 3 means float.
  const struct {
    Bytes file;
    const char* message;
  } cases[] = {
      {Bytes{'O', 'g', 'g', 'S', 0, 0, 0, 0, 0, 0, 0, 0}, "x.wav: not a WAV file (no RIFF/WAVE header)"},
      {Bytes{}, "x.wav: not a WAV file (no RIFF/WAVE header)"},
      {Riff(noData), "x.wav: no data chunk"},
      {Riff(noFormat), "x.wav: no format chunk"},
      {Riff(badChunk), "x.wav: chunk 'LIST' runs past the end of the file"},
      {Wav(2, 1, 4, Bytes{0}), "x.wav: unsupported encoding 2 (PCM or float only)"},
      {Wav(1, 1, 12, Bytes{0, 0}), "x.wav: unsupported sample size of 12 bits"},
      {Wav(3, 1, 16, Bytes{0, 0}), "x.wav: unsupported sample size of 16 bits"},
      {Wav(1, 0, 16, Bytes{0, 0}), "x.wav: unsupported channel count 0"},
      {Wav(1, 1, 16, Bytes{0, 0}, 10), "x.wav: unsupported sample rate 10"},
  };
  for (const auto& c : cases)
    EXPECT_EQ(TestSupport::MessageOf<AudioError>([&] { DecodeWav(c.file, "x.wav"); }), c.message);
}

// Here the name in the message is the full path given to LoadWav. The second half writes a
// one-sample file and reads it back, so the path from disk to samples is covered as well.
TEST(SoundClipTest, LoadingAMissingFileNamesIt) {
  TempFolder folder("audio-clip");
  const auto missing = folder / "missing.wav";
  EXPECT_EQ(TestSupport::MessageOf<AudioError>([&] { LoadWav(missing); }), missing.string() + ": no such file");
  Bytes data;
  Put16(data, 16384);
  const Bytes file = Wav(1, 1, 16, data);
  // Building the string from a pair of iterators keeps the zero bytes of the WAV data; building it
  // from a character pointer would stop at the first one.
  Files::WriteAllTextAtomic(folder / "one.wav", std::string(file.begin(), file.end()));
  EXPECT_FLOAT_EQ(LoadWav(folder / "one.wav").samples.at(0), 0.5f);
}

}  // namespace
}  // namespace Engine
