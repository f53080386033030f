// The monster-run program's sound as a player would hear it, through SDL's disk driver (which
// writes what a sound card would play to a file): a level played by the bot in a window is loud at
// the moments of its events and quiet between them, --mute writes silence and keeps the saved
// switch, and a headless run opens no sound card at all.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <map>
#include <regex>
#include <string>
#include <vector>

#include "engine/files/Files.h"
#include "engine/files/TempFolder.h"
#include "tests/support/ProgramRun.h"

namespace {

constexpr int kRate = 44100, kChannels = 2;

// Ways to give the game a GL window on a machine with no monitor, best first.
std::vector<std::pair<const char*, std::string>> Launchers() {
  std::vector<std::pair<const char*, std::string>> out;
  out.push_back({"offscreen EGL", "env -u DISPLAY -u WAYLAND_DISPLAY SDL_VIDEODRIVER=offscreen "});
  if (TestSupport::OnPath("xvfb-run"))
    out.push_back({"Xvfb", "xvfb-run -a -s '-screen 0 1280x1024x24' env -u SDL_VIDEODRIVER "});
  return out;
}

struct SoundRun {
  TestSupport::ProgramRun run;
  std::vector<std::int16_t> samples;  // interleaved stereo, as the game opened the card
  bool written = false;
  std::string data;

  double seconds() const { return static_cast<double>(samples.size()) / (kRate * kChannels); }
  /// The loudest sample between two moments of the file.
  int Peak(double from, double to) const {
    const auto begin = static_cast<std::size_t>(std::max(0.0, from) * kRate) * kChannels;
    const auto end = std::min(samples.size(), static_cast<std::size_t>(std::max(0.0, to) * kRate) * kChannels);
    int peak = 0;
    for (std::size_t i = begin; i < end; ++i) peak = std::max(peak, std::abs(static_cast<int>(samples[i])));
    return peak;
  }
};

// Runs monster-run in a window with the disk driver writing to a file of the test's own.
SoundRun RunWithDiskAudio(const Engine::TempFolder& folder, const std::string& arguments, const std::string& launcher) {
  SoundRun result;
  const std::string raw = (folder / "out.raw").string();
  result.data = (folder / "data").string();
  // The GL driver and SDL's audio keep a few allocations to process exit; they are not the game's.
  result.run =
      TestSupport::RunProgram(launcher + "ASAN_OPTIONS=detect_leaks=0 SDL_AUDIODRIVER=disk SDL_DISKAUDIOFILE=" + raw +
                              " " + MONSTER_RUN_BINARY + " --data-dir " + result.data + " " + arguments);
  if (const auto bytes = Engine::Files::ReadAllBytes(raw)) {
    result.written = true;
    result.samples.resize(bytes->size() / 2);
    for (std::size_t i = 0; i < result.samples.size(); ++i)
      result.samples[i] = static_cast<std::int16_t>((*bytes)[2 * i] | (*bytes)[2 * i + 1] << 8);
  }
  return result;
}

// The first launcher that gives a window; skips the test when none does.
std::string WindowLauncher() {
  std::string tried;
  for (const auto& [name, prefix] : Launchers()) {
    Engine::TempFolder probe("monster-sound-probe");
    const auto run =
        TestSupport::RunProgram(prefix + "ASAN_OPTIONS=detect_leaks=0 SDL_AUDIODRIVER=dummy " + MONSTER_RUN_BINARY +
                                " --seconds 0.1 --data-dir " + (probe / "d").string());
    if (!run.Printed("no window could be opened")) return prefix;
    tried += std::string("\n  ") + name + ": " + run.output;
  }
  return "none:" + tried;
}

// Where the game's sounds begin in what the card played, from the --verbose log ("Audio: claim at
// 13.412 s (…), output at 13.390 s": the seconds of output the mixer had rendered when it was
// played).
std::multimap<std::string, double> PlayTimes(const std::string& log) {
  std::multimap<std::string, double> times;
  const std::regex line(R"(Audio: ([a-z_]+) at [0-9.]+ s[^\n]*, output at ([0-9]+\.[0-9]+) s)");
  for (auto it = std::sregex_iterator(log.begin(), log.end(), line); it != std::sregex_iterator(); ++it)
    times.emplace((*it)[1].str(), std::stod((*it)[2].str()));
  return times;
}

TEST(MonsterRunSoundTest, ABotLevelInAWindowIsLoudAtItsEventsAndMuteIsSilence) {
  const std::string launcher = WindowLauncher();
  if (launcher.rfind("none:", 0) == 0) GTEST_SKIP() << "no way to get an OpenGL window on this machine:" << launcher;

  Engine::TempFolder folder("monster-sound");
  const SoundRun sound = RunWithDiskAudio(folder, "--bot --seed 1 --levels 1 --verbose", launcher);
  ASSERT_EQ(sound.run.exitCode, 0) << sound.run.output;
  ASSERT_TRUE(sound.written) << "the disk driver wrote nothing:\n" << sound.run.output;
  ASSERT_TRUE(sound.run.Printed("level 1 claimed")) << sound.run.output;
  const std::multimap<std::string, double> plays =
      PlayTimes(Engine::Files::ReadAllText(folder / "data" / "monster-run.log").value_or(""));
  // The music alone stays quiet: under a tenth of full scale in the first half second, before the
  // monster meets anything.
  const int music = sound.Peak(0.05, 0.5);
  EXPECT_GT(music, 0) << "no music";
  EXPECT_LT(music, 32767 / 10);
  // A pickup on the run, the fight's start, its blows, the outcome, the claim: each sounds
  // well above the music where it was played into the output.
  const std::string outcome = sound.run.Printed("level 1 ended: won") ? "win" : "lose";
  const std::string pickup = plays.count("pickup_good") ? "pickup_good" : "pickup_bad";
  for (const std::string& name :
       {pickup, std::string("fight_start"), std::string("hit"), outcome, std::string("claim")}) {
    const auto played = plays.find(name);
    ASSERT_NE(played, plays.end()) << name << " was never played:\n" << sound.run.output;
    // Within a buffer or two of where the mixer started it (SDL may write a silent buffer first).
    const double t = played->second;
    EXPECT_GT(sound.Peak(t - 0.01, t + 0.35), 3 * music)
        << name << " played " << t << " s into the output is not heard";
  }
  // The file covers the run.
  EXPECT_GT(sound.seconds(), plays.find("claim")->second);
  EXPECT_EQ(Engine::Files::ReadAllText(folder / "data" / "sound_data.data").value_or(""), R"({"sound_on":true})");

  // The same level muted: the card is open and hears only silence; the saved switch stays on.
  Engine::TempFolder mutedFolder("monster-sound-muted");
  const SoundRun muted = RunWithDiskAudio(mutedFolder, "--bot --seed 1 --seconds 6 --mute --verbose", launcher);
  ASSERT_EQ(muted.run.exitCode, 0) << muted.run.output;
  ASSERT_TRUE(muted.written) << muted.run.output;
  EXPECT_GT(muted.seconds(), 3.0);
  EXPECT_EQ(muted.Peak(0, muted.seconds()), 0);
  // The game did ask for its sounds; the card heard none of them.
  const std::string mutedLog = Engine::Files::ReadAllText(mutedFolder / "data" / "monster-run.log").value_or("");
  EXPECT_FALSE(PlayTimes(mutedLog).empty()) << mutedLog;
  EXPECT_NE(mutedLog.find("Audio: coin at"), std::string::npos) << mutedLog;
  EXPECT_EQ(Engine::Files::ReadAllText(mutedFolder / "data" / "sound_data.data").value_or(""), R"({"sound_on":true})");
}

TEST(MonsterRunSoundTest, AHeadlessRunOpensNoSoundCard) {
  Engine::TempFolder folder("monster-sound-headless");
  const SoundRun sound =
      RunWithDiskAudio(folder, "--headless --levels 1", "LD_DEBUG=files env -u DISPLAY -u WAYLAND_DISPLAY ");
  ASSERT_EQ(sound.run.exitCode, 0) << sound.run.output;
  ASSERT_TRUE(sound.run.Printed("file=libcurl")) << "the loader printed no trace:\n" << sound.run.output;
  EXPECT_FALSE(sound.run.Printed("libSDL2")) << "SDL was loaded";
  EXPECT_FALSE(sound.written) << "a sound card was opened";
  const std::string log = Engine::Files::ReadAllText(folder / "data" / "monster-run.log").value_or("");
  EXPECT_NE(log.find("level 1 ended"), std::string::npos) << log;
  EXPECT_EQ(log.find("Audio"), std::string::npos) << log;
  EXPECT_FALSE(Engine::Files::Exists(folder / "data" / "sound_data.data"));
}

}  // namespace
