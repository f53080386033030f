/*
 * Exercises haptic playback through what it leaves behind: the list a Haptics object keeps of what
 * was played, and the log lines written along the way. Fixture tests build a Haptics directly,
 * play on it and compare each record with the captured line at the same index, so the two lists
 * must grow in step. The last test goes through a simulated runtime instead, where the instance
 * comes from the runtime's services and its records carry that runtime's clock.
 */
#include <gtest/gtest.h>

#include <memory>
#include <stdexcept>

#include "engine/haptics/Haptics.h"
#include "engine/log/Log.h"
#include "engine/testing/Simulation.h"

namespace Engine {
namespace {

// Captures the log with verbose lines let through, and puts the level back afterwards.
class HapticsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The level is read before it is lowered, since it is process-wide and TearDown has to hand
    // the earlier value back to later tests.
    _previousLevel = Log::MinimumLevel();
    Log::SetMinimumLevel(LogLevel::Verbose);
    _scope = std::make_unique<ScopedLogSink>(capture);
  }
  void TearDown() override {
    _scope.reset();
    Log::SetMinimumLevel(_previousLevel);
  }
  std::shared_ptr<CaptureSink> capture = std::make_shared<CaptureSink>();

 private:
  LogLevel _previousLevel = LogLevel::Normal;
  std::unique_ptr<ScopedLogSink> _scope;
};

const HapticPreset kAllPresets[] = {
    HapticPreset::Selection,   HapticPreset::Success,     HapticPreset::Warning,
    HapticPreset::Failure,     HapticPreset::LightImpact, HapticPreset::MediumImpact,
    HapticPreset::HeavyImpact, HapticPreset::RigidImpact, HapticPreset::SoftImpact,
};

TEST_F(HapticsTest, EveryPresetIsRecordedInOrderAndLoggedVerbose) {
  Haptics haptics;
  for (HapticPreset preset : kAllPresets) haptics.PlayPreset(preset);
  haptics.PlayPreset(HapticPreset::MediumImpact);  // repeats are not merged

  const auto& played = haptics.played();
  // The extra one is the repeated MediumImpact. Both size checks are fatal because the loop below
  // indexes both lists.
  ASSERT_EQ(played.size(), std::size(kAllPresets) + 1);
  ASSERT_EQ(capture->lines.size(), played.size());
  for (std::size_t i = 0; i < std::size(kAllPresets); ++i) {
    EXPECT_EQ(played[i].kind, PlayedHaptic::Kind::Preset);
    EXPECT_EQ(played[i].preset, kAllPresets[i]);
    EXPECT_EQ(capture->lines[i].level, LogLevel::Verbose);
    EXPECT_EQ(capture->lines[i].text, std::string("Haptics: preset ") + ToString(kAllPresets[i]));
  }
  EXPECT_EQ(played.back().preset, HapticPreset::MediumImpact);
  // One line is spelled out in full, so a wrong name from ToString can't pass by appearing on both
  // sides of the comparison in the loop.
  EXPECT_EQ(capture->lines[4].text, "Haptics: preset LightImpact");
}

TEST_F(HapticsTest, ContinuousHapticKeepsItsParametersWithinRange) {
  Haptics haptics;
  haptics.PlayContinuous(0.5f, 0.25f, 0.5f);
  // Each argument is out of range: intensity 3.0 comes back as 1.0, while sharpness -1.0 and
  // duration -2.0 come back as 0.
  haptics.PlayContinuous(3.0f, -1.0f, -2.0f);
  // NaN compares false with everything, so a plain min/max clamp could let it through; it has to
  // be recorded as 0.
  haptics.PlayContinuous(std::nanf(""), 1.0f, std::nanf(""));
  ASSERT_EQ(haptics.played().size(), 3u);
  const PlayedHaptic& first = haptics.played()[0];
  EXPECT_EQ(first.kind, PlayedHaptic::Kind::Continuous);
  EXPECT_EQ(first.intensity, 0.5f);
  EXPECT_EQ(first.sharpness, 0.25f);
  EXPECT_EQ(first.duration, 0.5f);
  EXPECT_EQ(capture->lines[0].level, LogLevel::Verbose);
  EXPECT_EQ(capture->lines[0].text, "Haptics: continuous intensity 0.5 sharpness 0.25 duration 0.5 s");
  const PlayedHaptic& clamped = haptics.played()[1];
  EXPECT_EQ(clamped.intensity, 1.0f);
  EXPECT_EQ(clamped.sharpness, 0.0f);
  EXPECT_EQ(clamped.duration, 0.0f);
  const PlayedHaptic& nan = haptics.played()[2];
  EXPECT_EQ(nan.intensity, 0.0f);
  EXPECT_EQ(nan.duration, 0.0f);
}

TEST_F(HapticsTest, VerboseLinesStayOutOfANormalLog) {
  // Overrides the Verbose level from SetUp. The haptic is still recorded; only its log line is
  // dropped.
  Log::SetMinimumLevel(LogLevel::Normal);
  Haptics haptics;
  haptics.PlayPreset(HapticPreset::Success);
  EXPECT_EQ(haptics.played().size(), 1u);
  EXPECT_TRUE(capture->lines.empty());
}

TEST_F(HapticsTest, UnsupportedDevicePlaysNothing) {
  Haptics haptics;
  EXPECT_TRUE(haptics.IsSupported());
  haptics.SetSupported(false);
  haptics.PlayPreset(HapticPreset::HeavyImpact);
  haptics.PlayContinuous(1.0f, 1.0f, 1.0f);
  EXPECT_TRUE(haptics.played().empty());
  EXPECT_TRUE(capture->lines.empty());
  haptics.SetSupported(true);
  haptics.PlayPreset(HapticPreset::HeavyImpact);
  EXPECT_EQ(haptics.played().size(), 1u);
}

TEST(HapticsService, EachRuntimeHasItsOwnAndStampsUnscaledTime) {
  // With no runtime alive there is no current instance, so this has to run before the simulation
  // is made.
  EXPECT_THROW(Haptics::Current(), std::logic_error);
  {
    Testing::Simulation simulation;
    Haptics& haptics = Haptics::Current();
    EXPECT_EQ(&haptics, &simulation.runtime().Service<Haptics>());
    Time::SetTimeScale(0.5);  // haptics live on the real-time clock
    // Sixty frames are expected to add up to 1.0 s of unscaled time; a stamp taken from scaled
    // time would read about half that.
    simulation.RunFrames(60);
    haptics.PlayPreset(HapticPreset::Selection);
    ASSERT_EQ(haptics.played().size(), 1u);
    EXPECT_NEAR(haptics.played()[0].unscaledTime, simulation.runtime().clock().unscaledTime(), 1e-9);
    EXPECT_NEAR(haptics.played()[0].unscaledTime, 1.0, 1e-6);
  }
  // The first simulation ended with its block, so its record must not show up here.
  Testing::Simulation fresh;
  EXPECT_TRUE(Haptics::Current().played().empty());
}

}  // namespace
}  // namespace Engine
