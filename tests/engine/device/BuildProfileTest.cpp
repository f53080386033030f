/*
 * Pins down the values of a default build profile and of the release profiles made for a target.
 */
#include <gtest/gtest.h>

#include "engine/device/BuildProfile.h"

namespace Engine {
namespace {

TEST(BuildProfile, DesktopDefaultIsAnAndroidGameInTheEditor) {
  BuildProfile profile;  // the same defaults the CMake options start from
  EXPECT_TRUE(profile.IsEditor());
  EXPECT_TRUE(profile.IsDevelopmentBuild());
  EXPECT_EQ(profile.runtime, BuildRuntime::Editor);
  EXPECT_EQ(profile.target, BuildTarget::Android);
}

// A release profile takes its runtime from the target, so it is neither an editor nor a
// development build. The default differs: it targets Android while running in the editor.
TEST(BuildProfile, ReleaseForADevice) {
  BuildProfile android = BuildProfile::ReleaseFor(BuildTarget::Android);
  EXPECT_FALSE(android.IsEditor());
  EXPECT_FALSE(android.IsDevelopmentBuild());
  EXPECT_EQ(android.runtime, BuildRuntime::Android);
  EXPECT_EQ(android.target, BuildTarget::Android);
  EXPECT_EQ(BuildProfile::ReleaseFor(BuildTarget::Ios).runtime, BuildRuntime::Ios);
  EXPECT_EQ(BuildProfile::ReleaseFor(BuildTarget::Other).runtime, BuildRuntime::Other);
}

}  // namespace
}  // namespace Engine
