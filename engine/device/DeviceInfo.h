#pragma once
// Facts about the machine the game runs on: model, operating system, region, screen.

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
  /// Headless screen: a 1080 × 1920 portrait phone at 440 dpi, until a window says otherwise.
  static constexpr int kDefaultScreenWidth = 1080;
  static constexpr int kDefaultScreenHeight = 1920;
  static constexpr float kDefaultScreenDpi = 440.0f;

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

  int screenWidth() const { return _screenWidth; }
  int screenHeight() const { return _screenHeight; }
  /// Dots per inch; 0 when unknown.
  float screenDpi() const { return _screenDpi; }
  /// Set by the window (or a test's simulation) when the screen is known. Raises
  /// std::invalid_argument for a size under 1 × 1 or a negative density.
  void SetScreen(int width, int height, float dpi);

 private:
  DeviceSources _sources;
  std::string _model;
  std::string _osVersion;
  std::string _locale;
  std::string _countryCode;
  mutable std::optional<CountryNames> _countryNames;
  int _screenWidth = kDefaultScreenWidth;
  int _screenHeight = kDefaultScreenHeight;
  float _screenDpi = kDefaultScreenDpi;
};

}  // namespace Engine
