#pragma once
// What the build says about itself: editor or device, development or release, target platform.

#include <string>

namespace Engine {

/// The runtime a build was made for.
enum class BuildRuntime { Android, Ios, Editor, Other };
/// The device platform a build targets.
enum class BuildTarget { Android, Ios, Other };

/// "Android", "Ios", "Editor" or "Other", as the CMake options spell them.
const char* ToString(BuildRuntime runtime);
/// "Android", "Ios" or "Other".
const char* ToString(BuildTarget target);

/// The build's answers, constants chosen when the application is built. Code that must behave as
/// another build (a test of a release build for iOS, say) is handed a profile instead of reading
/// Default().
struct BuildProfile {
  BuildRuntime runtime = BuildRuntime::Editor;
  BuildTarget target = BuildTarget::Android;
  bool developmentBuild = true;
  std::string applicationId = "com.orv.monsterrun";  // the package name
  std::string applicationVersion = "1.0.0";

  /// True only when the build runs inside the editor.
  bool IsEditor() const { return runtime == BuildRuntime::Editor; }
  /// True only in a development build.
  bool IsDevelopmentBuild() const { return developmentBuild; }

  /// This build's profile, from the CMake options ORV_BUILD_RUNTIME (Editor), ORV_BUILD_TARGET
  /// (Android), ORV_DEVELOPMENT_BUILD (ON), ORV_APPLICATION_ID and ORV_APPLICATION_VERSION.
  static const BuildProfile& Default();
  /// A release build for a device of `target` (runtime = that platform, not development).
  static BuildProfile ReleaseFor(BuildTarget target);
};

}  // namespace Engine
