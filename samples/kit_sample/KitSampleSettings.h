#pragma once
// The kit sample's build settings file (config/kit-sample.json, or the file of --config), checked
// before anything starts, with the same rules as the game's deployment settings:
//
//   {"AttributionDevKey":"<22 letters and digits>","XAppKey":"<64 letters and digits>",
//    "EventsUrlDev":"http://127.0.0.1:8765/ev","EventsUrlProd":"https://.../ev",
//    "SessionUrlDev":"http://127.0.0.1:8765/ping","IosStoreId":"<ten digits>"}
//
// Messages name the file and the field and never show a key.

#include <filesystem>
#include <stdexcept>
#include <string>
#include <string_view>

namespace ORV::Kit::EventKit::Demo {

/// A settings file that is missing, unreadable or wrong; what() names the file and the field.
class KitSampleSettingsError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

struct KitSampleSettings {
  static constexpr const char* DefaultPath = "config/kit-sample.json";

  /// Install-attribution developer key: 22 letters and digits. Secret.
  std::string AttributionDevKey;
  /// The sample's own application key: 64 letters and digits. Secret.
  std::string XAppKey;
  /// Event endpoints of a development build (or the editor) and of a production build ("/ev").
  std::string EventsUrlDev;
  std::string EventsUrlProd;
  /// The development session endpoint ("/ping").
  std::string SessionUrlDev;
  /// The sample's iOS store id: ten digits.
  std::string IosStoreId;

  /// Reads and checks `path`. Raises KitSampleSettingsError.
  static KitSampleSettings Load(const std::filesystem::path& path);
  /// Parses and checks `text`; `source` (the file name) starts every message.
  static KitSampleSettings Parse(std::string_view text, std::string_view source);
  /// Raises KitSampleSettingsError for the first field that breaks the rules.
  static void Validate(const KitSampleSettings& settings, std::string_view source);
};

}  // namespace ORV::Kit::EventKit::Demo
