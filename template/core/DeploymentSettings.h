#pragma once
// The deployment settings file (config/deployment.json, or the file of --config): the fields of
// GameCoordinatorConstants plus the game's iOS store id, checked before anything starts.
//
//   {"AttributionDevKey":"<22 letters and digits>","XAppID":"games_prototypes",
//    "AppKeyAndroidWw":"<64>", ..., "EventsUrlDevWw":"http://127.0.0.1:8765/ev", ...,
//    "SessionUrlDev":"http://127.0.0.1:8765/ping","IosStoreId":"1234567890"}
//
// Keys: 22 (attribution) or 64 (application) ASCII letters and digits. Endpoints: https, or plain
// http only to a loopback host, so an application key never crosses a network in the clear; the
// path ends in "/ev" (events) or "/ping" (sessions); no credentials, query or fragment. Error
// messages name the file and the field and never show a key.

#include <filesystem>
#include <stdexcept>
#include <string>
#include <string_view>

#include "template/core/GameCoordinatorConstants.h"

namespace Engine {
class Runtime;
}

namespace ORV::PrototypeTemplate {

/// A settings file that is missing, unreadable or wrong; what() names the file and the field.
class DeploymentSettingsError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

struct DeploymentSettings {
  static constexpr const char* DefaultPath = "config/deployment.json";
  /// The source named by the messages of settings installed in code.
  static constexpr const char* InstalledSource = "deployment settings";

  GameCoordinatorConstants constants;
  /// The game's iOS store id: ten digits.
  std::string iosStoreId;

  /// Reads and checks `path`. Raises DeploymentSettingsError.
  static DeploymentSettings Load(const std::filesystem::path& path);
  /// Parses and checks `text`; `source` (the file name) starts every message.
  static DeploymentSettings Parse(std::string_view text, std::string_view source);
  /// Raises DeploymentSettingsError for the first field that breaks the rules above.
  static void Validate(const DeploymentSettings& settings, std::string_view source);
  /// The same for the constants alone (every field but the iOS store id).
  static void ValidateConstants(const GameCoordinatorConstants& constants, std::string_view source);

  /// Checks `settings` (Validate, source InstalledSource), then installs them on `runtime` for the
  /// rest of its life, replacing earlier ones: the one way settings reach the framework (a program
  /// loads its file before its loop exists and installs it on the loop's runtime; a test on its
  /// simulation's). Nothing is installed when a check fails.
  static void Install(Engine::Runtime& runtime, DeploymentSettings settings);
  /// The settings installed on `runtime`; std::logic_error naming the missing step when none.
  static const DeploymentSettings& Of(const Engine::Runtime& runtime);
  /// The iOS store id installed on the current runtime; std::logic_error when none.
  static const std::string& InstalledIosStoreId();

  // Field checks, public for tests: "" when `value` passes, else what is wrong with it.
  /// Exactly `length` ASCII letters and digits; the answer never contains the value.
  static std::string KeyProblem(std::string_view value, std::size_t length);
  /// An iOS store id: exactly ten digits; the answer shows the start of `value`, escaped.
  static std::string StoreIdProblem(std::string_view value);
  /// An endpoint whose path ends in `lastSegment` ("/ev").
  static std::string EndpointProblem(std::string_view url, std::string_view lastSegment);
  /// True for "localhost", 127.x.y.z and [::1].
  static bool IsLoopbackHost(std::string_view host);
};

}  // namespace ORV::PrototypeTemplate
