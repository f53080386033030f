// The sample level's sounds: a right cube's tap, a wrong cube, the win and the loss, each at its
// event in the headless simulation, and through SDL's disk driver for the program in a window
// (heard unmuted, silence with --mute).

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "engine/audio/Audio.h"
#include "engine/files/Files.h"
#include "engine/files/TempFolder.h"
#include "samples/template_sample/DemoSounds.h"
#include "tests/samples/support/SampleRun.h"
#include "tests/samples/template_sample/DemoFixture.h"

namespace DemoTests {
namespace {

// Returns the names in the order `played()` lists them, so a test comparing the whole list also
// fails on an extra, missing or repeated sound.
std::vector<std::string> PlayedNames() {
  std::vector<std::string> names;
  for (const auto& p : Engine::Audio::Current().played()) names.push_back(p.name);
  return names;
}

using DemoSoundTest = DemoLevelTest;

TEST_F(DemoSoundTest, FourRightTapsSoundAndTheWinFollows) {
  LoadDemoSounds(DemoSoundsFolder());
  WaitForBoard();
  const auto right = RightCubes();
  // The expected list below holds one tap sound per cube, so any other count stops the test here.
  ASSERT_EQ(right.size(), 4u);
  for (DemoCube* cube : right) TapCube(cube);
  EXPECT_EQ(PlayedNames(),
            (std::vector<std::string>{"sample_tap", "sample_tap", "sample_tap", "sample_tap", "sample_win"}));
}

// The wrong cube has its own sound in place of the tap, and one such tap is enough to lose the
// level.
TEST_F(DemoSoundTest, AWrongCubeSoundsAndTheLossFollows) {
  LoadDemoSounds(DemoSoundsFolder());
  WaitForBoard();
  TapCube(WrongCube());
  EXPECT_EQ(PlayedNames(), (std::vector<std::string>{"sample_wrong", "sample_lose"}));
}

// Looks the service up with FindService, because having no audio service at all is as good a
// result here as one that has played nothing.
TEST_F(DemoSoundTest, WithoutLoadedSoundsNothingPlays) {
  WaitForBoard();
  TapCube(WrongCube());
  const Engine::Audio* audio = sim.runtime().FindService<Engine::Audio>();
  EXPECT_TRUE(audio == nullptr || audio->playedCount() == 0);
}

// The loudest 16-bit sample the disk driver wrote, or -1 when it wrote no file.
int WrittenPeak(const std::filesystem::path& raw, std::size_t* samples) {
  const auto bytes = Engine::Files::ReadAllBytes(raw);
  // `*samples` is left as it was on this path, so the caller sets it beforehand.
  if (!bytes) return -1;
  int peak = 0;
  // Samples are read low byte first, and an odd last byte is skipped. The 16-bit cast restores the
  // sign and the widening to int comes before abs: bytes 0x00 0x80 give -32768, whose magnitude
  // 32768 would not fit in 16 bits.
  for (std::size_t i = 0; i + 1 < bytes->size(); i += 2)
    peak = std::max(peak, std::abs(static_cast<int>(static_cast<std::int16_t>((*bytes)[i] | (*bytes)[i + 1] << 8))));
  *samples = bytes->size() / 2;
  return peak;
}

TEST(DemoSoundProcessTest, TheBotInAWindowIsHeardAndMutedIsSilence) {
  // Both runs share seed and level count and differ only in --mute; a new folder each time keeps
  // the heard run's out.raw away from the muted one.
  for (const bool mute : {false, true}) {
    Engine::TempFolder folder("sample-sound");
    const auto raw = folder / "out.raw";
    const auto run = SampleTests::RunProgram(
        "env -u DISPLAY -u WAYLAND_DISPLAY SDL_VIDEODRIVER=offscreen SDL_AUDIODRIVER=disk "
        "SDL_DISKAUDIOFILE=" +
            raw.string() + " " + TEMPLATE_SAMPLE_BINARY + " --bot --levels 2 --seed 3 --data-dir " +
            (folder / "data").string() + (mute ? " --mute" : ""),
        folder / "errors.txt");
    // Checked before the exit code, so a machine without such a window skips instead of failing.
    // The skip returns from the whole test, including the muted pass.
    if (run.errors.find("running headless") != std::string::npos || run.errors.find("No window") != std::string::npos)
      GTEST_SKIP() << "no offscreen OpenGL window on this machine: " << run.errors;
    ASSERT_EQ(run.exitCode, 0) << run.output << run.errors;
    ASSERT_TRUE(run.Printed("level 2 ")) << run.output;
    std::size_t samples = 0;
    const int peak = WrittenPeak(raw, &samples);
    ASSERT_GE(peak, 0) << "the disk driver wrote nothing: " << run.errors;
    EXPECT_GT(samples, 44100u) << "under half a second written";
    // The sample count above applies to both runs, so a muted run has to write real zeros; an
    // empty file does not pass as silence. The heard run needs a peak above 32767 / 4 = 8191.
    if (mute)
      EXPECT_EQ(peak, 0);
    else
      EXPECT_GT(peak, 32767 / 4);
  }
}

}  // namespace
}  // namespace DemoTests
