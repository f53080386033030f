/*
 * Turns build-time macros into a BuildProfile. The preprocessor picks the constants, Default()
 * gathers them once, and ReleaseFor() derives a release variant from that copy.
 */
#include "engine/device/BuildProfile.h"

#ifndef ORV_DEVELOPMENT_BUILD
#define ORV_DEVELOPMENT_BUILD 1
#endif
#ifndef ORV_APPLICATION_ID
#define ORV_APPLICATION_ID "com.orv.monsterrun"
#endif
#ifndef ORV_APPLICATION_VERSION
#define ORV_APPLICATION_VERSION "1.0.0"
#endif

namespace Engine {

namespace {

// Only whether a macro is defined counts, not its value, and the first match wins. With none
// defined the runtime is Editor.
constexpr BuildRuntime kRuntime =
#if defined(ORV_BUILD_RUNTIME_Android)
    BuildRuntime::Android;
#elif defined(ORV_BUILD_RUNTIME_Ios)
    BuildRuntime::Ios;
#elif defined(ORV_BUILD_RUNTIME_Other)
    BuildRuntime::Other;
#else
    BuildRuntime::Editor;
#endif

constexpr BuildTarget kTarget =
#if defined(ORV_BUILD_TARGET_Ios)
    BuildTarget::Ios;
#elif defined(ORV_BUILD_TARGET_Other)
    BuildTarget::Other;
#else
    BuildTarget::Android;
#endif

}  // namespace

const char* ToString(BuildRuntime runtime) {
  switch (runtime) {
    case BuildRuntime::Android:
      return "Android";
    case BuildRuntime::Ios:
      return "Ios";
    case BuildRuntime::Editor:
      return "Editor";
    case BuildRuntime::Other:
      return "Other";
  }
  // Reached only by a value outside the enumerators, such as one cast from an integer.
  return "Other";
}

const char* ToString(BuildTarget target) {
  switch (target) {
    case BuildTarget::Android:
      return "Android";
    case BuildTarget::Ios:
      return "Ios";
    case BuildTarget::Other:
      return "Other";
  }
  return "Other";
}

const BuildProfile& BuildProfile::Default() {
  // Built on the first call and shared afterwards. The values follow the field order of
  // BuildProfile, so reordering its fields means reordering them here.
  static const BuildProfile profile{kRuntime, kTarget, ORV_DEVELOPMENT_BUILD != 0, ORV_APPLICATION_ID,
                                    ORV_APPLICATION_VERSION};
  return profile;
}

BuildProfile BuildProfile::ReleaseFor(BuildTarget target) {
  // Starting from the default keeps the application id and version; for Ios, target and runtime
  // both become Ios and IsEditor() turns false.
  BuildProfile profile = Default();
  profile.target = target;
  profile.runtime = target == BuildTarget::Android ? BuildRuntime::Android
                    : target == BuildTarget::Ios   ? BuildRuntime::Ios
                                                   : BuildRuntime::Other;
  profile.developmentBuild = false;
  return profile;
}

}  // namespace Engine
