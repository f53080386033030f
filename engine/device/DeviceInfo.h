#pragma once
// Facts about the machine the game runs on: model, operating system, region. The screen's size and
// density are the runtime's (engine/core/Screen.h), set by the window or the headless simulation.

#include <filesystem>
#include <optional>
#include <string>

#include "engine/device/CountryNames.h"
#include "engine/device/Locale.h"

namespace Engine {

/// Where DeviceInfo reads from. Tests point `root` at a temp folder holding a fake
/// sys/class/dmi/id/product_name, etc/os-release and usr/share/iso-codes/json/iso_3166-1.json.
struct DeviceSources {
  std::filesystem::path root = "/";
  EnvironmentLookup environment = ProcessEnvironment();
};

/// The device facts of a desktop, read once at construction (country names on first use).
class DeviceInfo {
 public:
  explicit DeviceInfo(DeviceSources sources = {});

  /// The machine's model: the DMI product name, trimmed, or "desktop" when there is none.
  const std::string& model() const { return _model; }
  /// The operating system's version: os-release VERSION_ID ("12"), else the kernel release.
  const std::string& osVersion() const { return _osVersion; }
  /// The locale the region was taken from ("fr_FR.UTF-8"), "" when none is set.
  const std::string& locale() const { return _locale; }
  /// The upper-case two-letter region of the locale ("FR"), or "".
  const std::string& countryCode() const { return _countryCode; }
  /// The English name of `code` ("France"), or of the United States when the code is empty or
  /// not a known region.
  std::string CountryName(const std::string& code) const;
  const CountryNames& countryNames() const;

 private:
  DeviceSources _sources;
  std::string _model;
  std::string _osVersion;
  std::string _locale;
  std::string _countryCode;
  mutable std::optional<CountryNames> _countryNames;
};

}  // namespace Engine
