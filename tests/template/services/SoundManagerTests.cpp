// The sound switch kept like the haptics switch: on by default and written at once, kept across
// restarts, a run's --mute that leaves it alone, and the M key that toggles and saves it.

#include <gtest/gtest.h>

#include "engine/audio/Audio.h"
#include "engine/files/Files.h"
#include "engine/testing/Simulation.h"
#include "template/services/SoundManagerImpl.h"

namespace {

using ORV::PrototypeTemplate::SoundManagerImpl;

class SoundManagerTest : public ::testing::Test {
 protected:
  std::string Saved() { return Engine::Files::ReadAllText(sim.dataFolder() / "sound_data.data").value_or("(none)"); }
  bool Muted() { return Engine::Audio::Current().muted(); }
  void Press(Engine::KeyCode key) {
    sim.PressKey(key);
    sim.RunFrames(3);
  }

  Engine::Testing::Simulation sim;
};

TEST_F(SoundManagerTest, FirstRunStartsOnAndWritesTheSwitchAtOnce) {
  SoundManagerImpl sound;
  EXPECT_TRUE(sound.IsSoundOn());
  EXPECT_TRUE(sound.IsAudible());
  EXPECT_FALSE(Muted());
  EXPECT_EQ(Saved(), R"({"sound_on":true})");
}

TEST_F(SoundManagerTest, OffSurvivesARestartAndMutesTheAudio) {
  {
    SoundManagerImpl sound;
    sound.DisableSound();
    EXPECT_TRUE(Muted());
  }
  Engine::Audio::Current().SetMuted(false);
  SoundManagerImpl restarted;
  EXPECT_FALSE(restarted.IsSoundOn());
  EXPECT_TRUE(Muted());
  EXPECT_EQ(Saved(), R"({"sound_on":false})");
  restarted.EnableSound();
  EXPECT_FALSE(Muted());
  EXPECT_EQ(Saved(), R"({"sound_on":true})");
}

TEST_F(SoundManagerTest, AMutedRunKeepsTheSavedSwitchUntilThePlayerTurnsSoundOn) {
  SoundManagerImpl sound(/*mutedForRun=*/true);
  EXPECT_TRUE(sound.IsSoundOn());
  EXPECT_FALSE(sound.IsAudible());
  EXPECT_TRUE(Muted());
  EXPECT_EQ(Saved(), R"({"sound_on":true})");
  sound.ToggleSound();  // silent now, so the toggle turns sound on
  EXPECT_TRUE(sound.IsAudible());
  EXPECT_FALSE(Muted());
}

TEST_F(SoundManagerTest, TheMKeyTogglesAndSavesWhileWatched) {
  SoundManagerImpl sound;
  {
    Engine::ScopedConnection key = sound.WatchToggleKey();
    Press(Engine::KeyCode::M);
    EXPECT_FALSE(sound.IsSoundOn());
    EXPECT_TRUE(Muted());
    EXPECT_EQ(Saved(), R"({"sound_on":false})");
    Press(Engine::KeyCode::N);
    EXPECT_FALSE(sound.IsSoundOn());
    Press(Engine::KeyCode::M);
    EXPECT_TRUE(sound.IsSoundOn());
    EXPECT_FALSE(Muted());
  }
  Press(Engine::KeyCode::M);  // no longer watched
  EXPECT_TRUE(sound.IsSoundOn());
}

}  // namespace
