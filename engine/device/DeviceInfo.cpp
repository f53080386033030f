/*
 * Collects the device model, system version, locale and country once, at construction, from files
 * under a given root and a given environment. Each file reader has a fallback, so a missing file
 * does not stop construction. Country names are loaded separately, on first use.
 */
#include "engine/device/DeviceInfo.h"

#include <sys/utsname.h>

#include <fstream>

#include "engine/device/OsRelease.h"

namespace Engine {

namespace {

// Reads at most `limit` bytes: these are small system files, never worth more.
std::optional<std::string> ReadSmallFile(const std::filesystem::path& path, std::size_t limit) {
  std::ifstream file(path, std::ios::binary);
  if (!file) return std::nullopt;
  std::string text(limit, '\0');
  file.read(text.data(), static_cast<std::streamsize>(limit));
  // A file shorter than the limit ends the read early; gcount() gives the bytes really read, and
  // the padding is cut off.
  text.resize(static_cast<std::size_t>(file.gcount()));
  return text;
}

std::string Trim(const std::string& text) {
  const char* space = " \t\r\n\v\f";
  std::size_t begin = text.find_first_not_of(space);
  // Blank text has no first character to keep, and substr would throw on npos.
  if (begin == std::string::npos) return "";
  // For two spaces, "ab" and a newline, begin is 2 and the last kept index 3, giving length 2.
  return text.substr(begin, text.find_last_not_of(space) - begin + 1);
}

std::string ReadModel(const std::filesystem::path& root) {
  std::string model = Trim(ReadSmallFile(root / "sys/class/dmi/id/product_name", 256).value_or(""));
  return model.empty() ? "desktop" : model;
}

std::string KernelRelease() {
  utsname names{};
  if (uname(&names) != 0) return "";
  return names.release;
}

std::string ReadOsVersion(const std::filesystem::path& root) {
  // /etc/os-release wins; /usr/lib/os-release is the distribution's fallback copy.
  for (const char* relative : {"etc/os-release", "usr/lib/os-release"}) {
    std::optional<std::string> text = ReadSmallFile(root / relative, 64 * 1024);
    if (!text) continue;
    std::string version = Trim(OsReleaseValue(*text, "VERSION_ID").value_or(""));
    if (!version.empty()) return version;
    // The first file that opens decides: without a usable VERSION_ID there, the kernel release is
    // used and the second file is not tried.
    break;
  }
  return KernelRelease();
}

}  // namespace

DeviceInfo::DeviceInfo(DeviceSources sources) : _sources(std::move(sources)) {
  _model = ReadModel(_sources.root);
  _osVersion = ReadOsVersion(_sources.root);
  _locale = LocaleFromEnvironment(_sources.environment);
  // Derived from _locale, so it must follow that assignment.
  _countryCode = CountryFromLocale(_locale);
}

const CountryNames& DeviceInfo::countryNames() const {
  // An empty table from a failed load is kept too, so later calls neither reread the file nor
  // repeat the warning.
  if (!_countryNames) _countryNames = CountryNames::Load(CountryNames::DefaultPath(_sources.root));
  return *_countryNames;
}

std::string DeviceInfo::CountryName(const std::string& code) const { return countryNames().NameOrUnitedStates(code); }

}  // namespace Engine
