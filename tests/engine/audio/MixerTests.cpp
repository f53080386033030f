// The software mixer rendered straight into buffers: which voice a play takes at the voice limit
// and at a clip's own limit, what volume 0 and pitch do, the music loop and the master volume.

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <memory>
#include <vector>

#include "engine/audio/Mixer.h"

namespace Engine {
namespace {

// A clip of `frames` samples all at `level`, at the mixer's own rate so one sample is one frame.
std::shared_ptr<const SoundClip> Constant(float level, int frames, int rate = 1000) {
  auto clip = std::make_shared<SoundClip>();
  clip->sampleRate = rate;
  clip->samples.assign(static_cast<std::size_t>(frames), level);
  return clip;
}

std::vector<float> Render(Mixer& mixer, int frames) {
  std::vector<float> out(static_cast<std::size_t>(frames * mixer.channels()));
  mixer.Render(out.data(), frames);
  return out;
}

// Frames rendered before the output falls silent (the clip ended).
int SoundingFrames(Mixer& mixer, int upTo) {
  const std::vector<float> out = Render(mixer, upTo);
  int last = 0;
  for (int i = 0; i < upTo; ++i)
    if (out[static_cast<std::size_t>(i)] != 0.0f) last = i + 1;
  return last;
}

TEST(MixerTest, VoicesAddUpAndEachChannelGetsTheMix) {
  Mixer mixer(1000, 2);
  mixer.Play(Constant(0.25f, 100));
  mixer.Play(Constant(0.125f, 100), 0.5f);
  const std::vector<float> out = Render(mixer, 4);
  for (float v : out) EXPECT_FLOAT_EQ(v, 0.25f + 0.0625f);
  EXPECT_EQ(mixer.playingCount(), 2);
  std::vector<std::int16_t> more(2 * 600);
  mixer.Render(more.data(), 600);
  EXPECT_EQ(mixer.renderedFrames(), 604u);  // each frame once, whichever sample type
}

TEST(MixerTest, APlayAtTheVoiceLimitTakesTheVoiceThatHasPlayedLongest) {
  Mixer mixer(1000, 1, MixerLimits{3, 4});
  const VoiceId first = mixer.Play(Constant(0.1f, 1000));
  const VoiceId second = mixer.Play(Constant(0.1f, 1000));
  const VoiceId third = mixer.Play(Constant(0.1f, 1000));
  Render(mixer, 10);
  const VoiceId fourth = mixer.Play(Constant(0.3f, 1000));
  EXPECT_NE(fourth, 0u);
  EXPECT_EQ(mixer.playingCount(), 3);
  EXPECT_FALSE(mixer.IsPlaying(first));
  EXPECT_TRUE(mixer.IsPlaying(second));
  EXPECT_TRUE(mixer.IsPlaying(third));
  EXPECT_TRUE(mixer.IsPlaying(fourth));
  EXPECT_FLOAT_EQ(Render(mixer, 1)[0], 0.1f + 0.1f + 0.3f);
  // The next one pushes out the second, not the newcomer.
  mixer.Play(Constant(0.1f, 1000));
  EXPECT_FALSE(mixer.IsPlaying(second));
  EXPECT_TRUE(mixer.IsPlaying(fourth));
}

TEST(MixerTest, AClipAtItsOwnLimitRestartsItsOldestVoiceAndLeavesTheOthers) {
  Mixer mixer(1000, 1, MixerLimits{8, 2});
  const auto coin = Constant(0.1f, 50);
  const VoiceId other = mixer.Play(Constant(0.2f, 1000));
  const VoiceId a = mixer.Play(coin);
  Render(mixer, 40);  // the first coin is 40 frames in
  const VoiceId b = mixer.Play(coin);
  Render(mixer, 5);
  const VoiceId c = mixer.Play(coin, 0.5f);  // a third coin: the first restarts from its start
  EXPECT_FALSE(mixer.IsPlaying(a));
  EXPECT_TRUE(mixer.IsPlaying(b));
  EXPECT_TRUE(mixer.IsPlaying(c));
  EXPECT_TRUE(mixer.IsPlaying(other));
  EXPECT_EQ(mixer.playingCount(), 3);
  EXPECT_FLOAT_EQ(mixer.Voice(c).volume, 0.5f);
  // Had the first not restarted it would have ended 5 frames from now; restarted, it sounds 50.
  const std::vector<float> out = Render(mixer, 60);
  EXPECT_FLOAT_EQ(out[10], 0.2f + 0.1f + 0.05f);  // the other sound, b and c
  EXPECT_FLOAT_EQ(out[48], 0.2f + 0.05f);         // b has ended at 50 - 5 = 45 frames
  EXPECT_FLOAT_EQ(out[55], 0.2f);                 // c has ended at 50
}

TEST(MixerTest, VolumeZeroPlaysNothingAndTakesNoVoice) {
  Mixer mixer(1000, 1, MixerLimits{1, 1});
  const VoiceId kept = mixer.Play(Constant(0.5f, 100));
  for (float volume : {0.0f, -1.0f, std::nanf("")}) EXPECT_EQ(mixer.Play(Constant(0.9f, 100), volume), 0u) << volume;
  EXPECT_TRUE(mixer.IsPlaying(kept));
  EXPECT_FLOAT_EQ(Render(mixer, 1)[0], 0.5f);
}

TEST(MixerTest, MasterVolumeZeroAndMuteRenderExactSilence) {
  for (const bool mute : {false, true}) {
    Mixer mixer(1000, 2);
    mixer.Play(Constant(0.7f, 100));
    mixer.PlayMusic(Constant(0.2f, 10));
    if (mute)
      mixer.SetMuted(true);
    else
      mixer.SetMasterVolume(0.0f);
    for (float v : Render(mixer, 64)) ASSERT_EQ(v, 0.0f) << (mute ? "muted" : "master 0");
    // Muted, nothing new starts; the sounds already playing go on unheard.
    if (mute) {
      EXPECT_EQ(mixer.Play(Constant(0.5f, 100)), 0u);
      mixer.SetMuted(false);
      EXPECT_FLOAT_EQ(Render(mixer, 1)[0], 0.7f + 0.2f);
    }
  }
}

TEST(MixerTest, PitchChangesHowLongAClipSounds) {
  struct Case {
    float pitch;
    int frames;
  };
  // 100 samples at the mixer's rate: pitch 2 plays them in 50 frames, 0.5 in 200; the held range
  // is 1/8 to 8, and NaN plays at 1.
  for (const Case c : {Case{1.0f, 100}, Case{2.0f, 50}, Case{0.5f, 200}, Case{100.0f, 13}, Case{std::nanf(""), 100}}) {
    Mixer mixer(1000, 1);
    mixer.Play(Constant(0.5f, 100), 1.0f, c.pitch);
    EXPECT_EQ(SoundingFrames(mixer, 400), c.frames) << "pitch " << c.pitch;
    EXPECT_EQ(mixer.playingCount(), 0) << "pitch " << c.pitch;
  }
  // A clip at half the output's rate lasts twice as many frames at pitch 1.
  Mixer mixer(2000, 1);
  mixer.Play(Constant(0.5f, 100, 1000));
  EXPECT_EQ(SoundingFrames(mixer, 400), 200);
}

TEST(MixerTest, PitchInterpolatesBetweenSamples) {
  Mixer mixer(1000, 1);
  auto ramp = std::make_shared<SoundClip>();
  ramp->sampleRate = 1000;
  ramp->samples = {0.0f, 0.4f, 0.8f};
  mixer.Play(ramp, 1.0f, 0.5f);
  const std::vector<float> out = Render(mixer, 6);
  const float expected[] = {0.0f, 0.2f, 0.4f, 0.6f, 0.8f, 0.4f};  // the end fades to 0
  for (int i = 0; i < 6; ++i) EXPECT_NEAR(out[static_cast<std::size_t>(i)], expected[i], 1e-6) << i;
}

TEST(MixerTest, MusicLoopsWithoutTakingAVoiceAndStops) {
  Mixer mixer(1000, 1, MixerLimits{1, 1});
  auto music = std::make_shared<SoundClip>();
  music->sampleRate = 1000;
  music->samples = {0.1f, 0.2f, 0.3f};
  mixer.PlayMusic(music);
  mixer.Play(Constant(0.5f, 100));
  EXPECT_EQ(mixer.playingCount(), 1);
  const std::vector<float> out = Render(mixer, 7);
  const float expected[] = {0.6f, 0.7f, 0.8f, 0.6f, 0.7f, 0.8f, 0.6f};
  for (int i = 0; i < 7; ++i) EXPECT_NEAR(out[static_cast<std::size_t>(i)], expected[i], 1e-6) << i;
  mixer.StopMusic();
  EXPECT_FALSE(mixer.musicPlaying());
  EXPECT_FLOAT_EQ(Render(mixer, 1)[0], 0.5f);
}

TEST(MixerTest, SixteenBitOutputIsClippedNotWrapped) {
  Mixer mixer(1000, 2);
  mixer.Play(Constant(0.9f, 600));
  mixer.Play(Constant(0.9f, 600));
  mixer.Play(Constant(-0.25f, 600), 1.0f);
  std::vector<std::int16_t> out(1200);
  mixer.Render(out.data(), 600);  // more than one internal block
  for (std::int16_t v : out) ASSERT_EQ(v, 32767);
  Mixer negative(1000, 1);
  negative.Play(Constant(-0.5f, 10));
  std::int16_t one;
  negative.Render(&one, 1);
  EXPECT_EQ(one, static_cast<std::int16_t>(std::lrint(-0.5f * 32767.0f)));
}

}  // namespace
}  // namespace Engine
