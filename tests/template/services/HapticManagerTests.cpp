/*
 * Runs HapticManagerImpl on a simulated engine and compares its requests with the haptics the
 * engine recorded as played. A request gets into that record only when the saved on/off switch is
 * on, the device's platform is allowed and the delay since the last comparable request has passed.
 * The fixture supplies the clock, the data folder and an Android device, and the tests vary one of
 * these conditions at a time.
 */
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "engine/core/Time.h"
#include "engine/files/Files.h"
#include "engine/haptics/Haptics.h"
#include "engine/testing/Simulation.h"
#include "kit/base/devices/DeviceManagerImpl.h"
#include "template/services/DataManagerImpl.h"
#include "template/services/HapticManagerImpl.h"
#include "tests/support/CaseName.h"

namespace {

using Engine::HapticPreset;
using Engine::PlayedHaptic;
using ORV::Kit::BaseKit::Devices::DeviceManagerImpl;
using ORV::PrototypeTemplate::DataManagerImpl;
using ORV::PrototypeTemplate::HapticManagerImpl;

std::shared_ptr<DeviceManagerImpl> DeviceFor(Engine::BuildTarget target) {
  Engine::BuildProfile profile = Engine::BuildProfile::ReleaseFor(target);
  return std::make_shared<DeviceManagerImpl>("phone", "FR", nullptr, profile);
}

class HapticManagerTest : public ::testing::Test {
 protected:
  const std::vector<PlayedHaptic>& Played() { return Engine::Haptics::Current().played(); }
  // Keeps the order of play and leaves out continuous haptics, whose preset field says nothing
  // about them.
  std::vector<HapticPreset> PlayedPresets() {
    std::vector<HapticPreset> presets;
    for (const auto& p : Played())
      if (p.kind == PlayedHaptic::Kind::Preset) presets.push_back(p.preset);
    return presets;
  }

  // Comes before the device so that the engine exists first and goes last.
  Engine::Testing::Simulation sim;
  std::shared_ptr<DeviceManagerImpl> android = DeviceFor(Engine::BuildTarget::Android);
};

TEST_F(HapticManagerTest, FirstRunStartsOnAndWritesTheSwitchAtOnce) {
  // After the device come the iOS switch, the Android switch and the delay in seconds.
  HapticManagerImpl haptics(android, true, true, 0.0f);
  EXPECT_TRUE(haptics.IsHapticOn());
  // The file is read while the manager is still alive, which proves that the write does not wait
  // for its destruction.
  const auto text = Engine::Files::ReadAllText(sim.dataFolder() / "haptics_data.data");
  // Must stop the test here, because reading an empty optional below would be undefined.
  ASSERT_TRUE(text.has_value());
  EXPECT_EQ(*text, R"({"haptics_on":true})");
}

TEST_F(HapticManagerTest, TheSwitchSurvivesARestartAndOffPlaysNothing) {
  {
    // The inner scope ends this manager before the next one loads the same file, as a restart
    // would.
    HapticManagerImpl haptics(android, true, true, 0.0f);
    haptics.DisableHaptic();
  }
  HapticManagerImpl restarted(android, true, true, 0.0f);
  EXPECT_FALSE(restarted.IsHapticOn());
  restarted.Haptic(HapticPreset::MediumImpact);
  restarted.ContinuousHaptic(0.5f, 0.5f, 0.5f);
  EXPECT_TRUE(Played().empty());
  restarted.EnableHaptic();
  restarted.Haptic(HapticPreset::MediumImpact);
  EXPECT_EQ(PlayedPresets(), std::vector{HapticPreset::MediumImpact});
  // A separate store on the same file shows that EnableHaptic saved the switch and did not just
  // change it in memory.
  DataManagerImpl store(HapticManagerImpl::HapticsDataFileName);
  EXPECT_EQ(store.GetData("haptics_on").AsBool(), true);
}

TEST_F(HapticManagerTest, EachPresetIsThrottledOnItsOwnOnTheUnscaledClock) {
  sim.RunSeconds(1.0);  // away from the start of the clock
  HapticManagerImpl haptics(android, true, true, 0.1f);
  Engine::Time::SetTimeScale(0.1);  // slow motion does not stretch the delay
  haptics.Haptic(HapticPreset::MediumImpact);
  sim.RunFrames(3);                            // 0.05 s of real time
  haptics.Haptic(HapticPreset::MediumImpact);  // too soon: dropped
  haptics.Haptic(HapticPreset::HeavyImpact);   // another preset: plays
  // On the scaled clock only about 0.012 s would have passed, less than the 0.1 s delay, and the
  // last request would be dropped.
  sim.RunFrames(4);                            // 0.117 s after the first
  haptics.Haptic(HapticPreset::MediumImpact);
  EXPECT_EQ(PlayedPresets(),
            (std::vector{HapticPreset::MediumImpact, HapticPreset::HeavyImpact, HapticPreset::MediumImpact}));
}

TEST_F(HapticManagerTest, ContinuousHapticsShareOneTimerStartingAtZero) {
  HapticManagerImpl haptics(android, true, true, 0.5f);
  // The timer counts from 0 and not from "never played", so even the very first request has to
  // wait out the delay.
  haptics.ContinuousHaptic(0.5f, 0.5f, 0.5f);  // within the first 0.5 s of the run: dropped
  EXPECT_TRUE(Played().empty());
  sim.RunSeconds(0.6);
  // The sharpness of 0.25 differs from the throttled request's 0.5, so the record shows which of
  // the two was played.
  haptics.ContinuousHaptic(0.5f, 0.25f, 0.5f);
  haptics.ContinuousHaptic(0.5f, 0.5f, 0.5f);  // throttled
  haptics.Haptic(HapticPreset::LightImpact);   // presets are not blocked by it
  ASSERT_EQ(Played().size(), 2u);
  EXPECT_EQ(Played()[0].kind, PlayedHaptic::Kind::Continuous);
  EXPECT_EQ(Played()[0].sharpness, 0.25f);
  EXPECT_EQ(Played()[1].preset, HapticPreset::LightImpact);
}

TEST_F(HapticManagerTest, WithNoDelayEveryRequestPlays) {
  HapticManagerImpl haptics(android, true, true, 0.0f);
  // No frame runs inside the loop, so all six requests fall at the same clock time.
  for (int i = 0; i < 3; ++i) {
    haptics.Haptic(HapticPreset::Selection);
    haptics.ContinuousHaptic(1.0f, 1.0f, 0.1f);
  }
  EXPECT_EQ(Played().size(), 6u);
}

struct PlatformCase {
  const char* name;
  Engine::BuildTarget target;
  bool iOSEnabled;
  bool androidEnabled;
  bool plays;
};
// GoogleTest finds this by argument lookup and prints the name instead of the raw bytes of the
// struct.
void PrintTo(const PlatformCase& c, std::ostream* os) { *os << c.name; }

class HapticManagerPlatforms : public HapticManagerTest, public ::testing::WithParamInterface<PlatformCase> {};

TEST_P(HapticManagerPlatforms, APlatformSwitchedOffNeverPlays) {
  const PlatformCase& c = GetParam();
  HapticManagerImpl haptics(DeviceFor(c.target), c.iOSEnabled, c.androidEnabled, 0.0f);
  // Turns the user's switch on explicitly, so that silence can come only from the platform switch.
  haptics.EnableHaptic();
  haptics.Haptic(HapticPreset::Success);
  haptics.ContinuousHaptic(0.5f, 0.5f, 0.5f);
  EXPECT_EQ(Played().size(), c.plays ? 2u : 0u);
}

// The iOS and Android rows set the two switches to opposite values, so a manager that read the
// wrong platform's switch would fail.
INSTANTIATE_TEST_SUITE_P(Targets, HapticManagerPlatforms,
                         ::testing::Values(PlatformCase{"AndroidOff", Engine::BuildTarget::Android, true, false, false},
                                           PlatformCase{"IosOn", Engine::BuildTarget::Ios, true, false, true},
                                           PlatformCase{"IosOff", Engine::BuildTarget::Ios, false, true, false},
                                           PlatformCase{"AndroidOn", Engine::BuildTarget::Android, false, true, true},
                                           PlatformCase{"OtherIgnoresBothSwitches", Engine::BuildTarget::Other, false,
                                                        false, true}),
                         TestSupport::ByName{});

TEST_F(HapticManagerTest, ANullDeviceManagerIsRefused) {
  EXPECT_THROW(HapticManagerImpl(nullptr, true, true, 0.0f), std::invalid_argument);
}

}  // namespace
