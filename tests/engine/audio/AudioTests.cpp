// The audio service: sounds kept by name and played by name, what a run without a sound card
// remembers, and the sound card itself through SDL's disk driver, which writes what it would play
// to a file (the only tests that open an output, and only because they ask for one).

#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <thread>
#include <vector>

#include "engine/audio/Audio.h"
#include "engine/files/Files.h"
#include "engine/files/TempFolder.h"
#include "engine/testing/Simulation.h"

namespace Engine {
namespace {

SoundClip Tone(float level, int frames, int rate = 22050) {
  SoundClip clip;
  clip.sampleRate = rate;
  clip.samples.resize(static_cast<std::size_t>(frames));
  for (int i = 0; i < frames; ++i)
    clip.samples[static_cast<std::size_t>(i)] = level * static_cast<float>(std::sin(i * 0.2));
  return clip;
}

std::size_t LogLinesWith(const Testing::Simulation& sim, const std::string& fragment) {
  std::size_t n = 0;
  for (const LogLine& line : sim.log().lines) n += line.text.find(fragment) != std::string::npos;
  return n;
}

TEST(AudioTest, WithoutAnOutputPlaysAreRememberedUnheard) {
  Testing::Simulation sim;
  Audio& audio = Audio::Current();
  audio.Add("coin", Tone(0.5f, 100));
  sim.RunSeconds(0.5);
  audio.Play("coin", 0.8f, 1.2f);
  EXPECT_FALSE(audio.outputOpen());
  ASSERT_EQ(audio.played().size(), 1u);
  const PlayedSound& played = audio.played().front();
  EXPECT_EQ(played.name, "coin");
  EXPECT_FLOAT_EQ(played.volume, 0.8f);
  EXPECT_FLOAT_EQ(played.pitch, 1.2f);
  EXPECT_FALSE(played.heard);
  EXPECT_LT(played.outputSeconds, 0.0);
  EXPECT_NEAR(played.unscaledTime, sim.runtime().clock().unscaledTime(), 1e-9);
}

TEST(AudioTest, AnUnknownSoundIsWarnedAboutOnceAndNotRemembered) {
  Testing::Simulation sim;
  Audio& audio = Audio::Current();
  for (int i = 0; i < 3; ++i) audio.Play("missing");
  audio.PlayMusic("missing");
  EXPECT_EQ(LogLinesWith(sim, "no sound named \"missing\""), 1u);
  EXPECT_TRUE(audio.played().empty());
}

TEST(AudioTest, ASoundIsLoadedOnceAndABadFileNamesItself) {
  Testing::Simulation sim;
  TempFolder folder("audio-load");
  Audio& audio = Audio::Current();
  Files::WriteAllTextAtomic(folder / "bad.wav", "RIFF....WAVEjunk");
  try {
    audio.Load("bad", folder / "bad.wav");
    FAIL() << "a damaged file loaded";
  } catch (const AudioError& error) {
    EXPECT_NE(std::string(error.what()).find("bad.wav"), std::string::npos) << error.what();
  }
  EXPECT_FALSE(audio.Has("bad"));
  audio.Add("tone", Tone(0.5f, 10));
  audio.Load("tone", folder / "does-not-exist.wav");  // already loaded: the file is not read
  EXPECT_TRUE(audio.Has("tone"));
}

TEST(AudioTest, TheListOfPlaysKeepsOnlyTheMostRecent) {
  Audio audio;
  audio.Add("tick", Tone(0.1f, 10));
  for (std::size_t i = 0; i < Audio::kPlayedKept + 10; ++i)
    audio.Play("tick", 1.0f, 1.0f + static_cast<float>(i) / 10000);
  EXPECT_EQ(audio.played().size(), Audio::kPlayedKept);
  EXPECT_EQ(audio.playedCount(), Audio::kPlayedKept + 10);
  EXPECT_FLOAT_EQ(audio.played().front().pitch, 1.001f);
}

// SDL's disk driver, into a file of the test's own; the output is asked for explicitly.
class DiskOutputTest : public ::testing::Test {
 protected:
  void SetUp() override {
    setenv("SDL_AUDIODRIVER", "disk", 1);
    setenv("SDL_DISKAUDIOFILE", raw.string().c_str(), 1);
  }
  void TearDown() override {
    unsetenv("SDL_AUDIODRIVER");
    unsetenv("SDL_DISKAUDIOFILE");
  }
  // The written 16-bit samples, after the output closed.
  std::vector<std::int16_t> Written() const {
    const auto bytes = Files::ReadAllBytes(raw).value_or(std::vector<std::uint8_t>{});
    std::vector<std::int16_t> samples(bytes.size() / 2);
    for (std::size_t i = 0; i < samples.size(); ++i)
      samples[i] = static_cast<std::int16_t>(bytes[2 * i] | bytes[2 * i + 1] << 8);
    return samples;
  }
  static int Peak(const std::vector<std::int16_t>& samples) {
    int peak = 0;
    for (std::int16_t s : samples) peak = std::max(peak, std::abs(static_cast<int>(s)));
    return peak;
  }
  // Lets the driver write for a while (it runs at the pace of a real card).
  static void Wait(double seconds) { std::this_thread::sleep_for(std::chrono::duration<double>(seconds)); }

  TempFolder folder{"audio-disk"};
  std::filesystem::path raw = folder / "out.raw";
};

TEST_F(DiskOutputTest, APlayedSoundReachesTheCardAndMutedItIsSilence) {
  for (const bool muted : {false, true}) {
    double playedAt = -1;
    {
      Audio audio;
      audio.Add("tone", Tone(0.5f, 22050 / 4));
      audio.SetMuted(muted);
      ASSERT_TRUE(audio.OpenOutput()) << "SDL's disk driver did not open";
      EXPECT_EQ(audio.driver(), "disk");
      Wait(0.1);
      audio.Play("tone");
      EXPECT_EQ(audio.played().back().heard, !muted);
      playedAt = audio.played().back().outputSeconds;
      Wait(0.4);
    }
    const std::vector<std::int16_t> samples = Written();
    ASSERT_GT(samples.size(), 44100u / 4) << "less than an eighth of a second written";
    ASSERT_GT(playedAt, 0.0) << "the card had rendered nothing after a tenth of a second";
    if (muted) {
      EXPECT_EQ(Peak(samples), 0);
      continue;
    }
    // Silence up to where the mixer started the sound (SDL may write one silent buffer ahead of
    // the first it asks for, so the tone may begin up to a buffer later), the tone from there.
    const auto at = static_cast<std::ptrdiff_t>(playedAt * 44100) * 2;
    ASSERT_LT(at + 2 * 4096, static_cast<std::ptrdiff_t>(samples.size()));
    EXPECT_EQ(Peak({samples.begin(), samples.begin() + at}), 0);
    EXPECT_GT(Peak({samples.begin() + at, samples.begin() + at + 2 * 4096}),
              32767 / 4);  // 0.5 × 0.5 and up
  }
}

TEST_F(DiskOutputTest, MusicAskedForBeforeTheCardOpensStartsWithIt) {
  {
    Audio audio;
    audio.Add("loop", Tone(0.3f, 2205));
    audio.PlayMusic("loop");
    audio.SetMasterVolume(0.5f);
    ASSERT_TRUE(audio.OpenOutput());
    Wait(0.3);
  }
  const int peak = Peak(Written());
  EXPECT_GT(peak, 32767 * 0.3 * 0.5 * 0.9);
  EXPECT_LT(peak, 32767 * 0.3 * 0.5 * 1.1);  // the master volume holds
}

TEST(AudioOutputTest, NoSoundCardMeansSilenceAndOneLogLine) {
  setenv("SDL_AUDIODRIVER", "no-such-driver", 1);
  Testing::Simulation sim;
  Audio& audio = Audio::Current();
  audio.Add("tone", Tone(0.5f, 100));
  EXPECT_FALSE(audio.OpenOutput());
  EXPECT_FALSE(audio.OpenOutput());  // asked again: the answer stands, nothing more is logged
  audio.Play("tone");
  EXPECT_FALSE(audio.played().back().heard);
  // One line a player sees; the play itself is only a verbose line.
  std::size_t shown = 0;
  for (const LogLine& line : sim.log().lines)
    shown += line.level != LogLevel::Verbose && line.text.find("Audio:") != std::string::npos;
  EXPECT_EQ(shown, 1u);
  EXPECT_EQ(LogLinesWith(sim, "no sound device"), 1u);
  unsetenv("SDL_AUDIODRIVER");
}

// With no driver named, a machine without sound hardware or a sound server is told so at once,
// without asking SDL (whose ALSA backend would print a screenful of errors first).
TEST(AudioOutputTest, NoHardwareAndNoServerIsSaidWithoutAskingSdl) {
  if (std::filesystem::exists("/dev/snd")) GTEST_SKIP() << "this machine has sound hardware";
  TempFolder runtime("audio-runtime");
  unsetenv("SDL_AUDIODRIVER");
  unsetenv("PULSE_SERVER");
  setenv("XDG_RUNTIME_DIR", runtime.Path().c_str(), 1);
  Testing::Simulation sim;
  EXPECT_FALSE(Audio::Current().OpenOutput());
  EXPECT_EQ(LogLinesWith(sim, "no sound hardware: no /dev/snd and no sound server"), 1u);
  // A sound server's socket is reason enough to ask SDL.
  Files::CreateDirectories(runtime / "pulse");
  Files::WriteAllTextAtomic(runtime / "pulse" / "native", "");
  Audio other;
  EXPECT_FALSE(other.OpenOutput());  // SDL finds no server behind the empty socket, nor a card
  EXPECT_EQ(LogLinesWith(sim, "no sound hardware"), 1u);
  EXPECT_EQ(LogLinesWith(sim, "no sound device ("), 2u);
}

}  // namespace
}  // namespace Engine
