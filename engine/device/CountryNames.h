#pragma once
// English country names by ISO 3166-1 two-letter code.

#include <filesystem>
#include <map>
#include <optional>
#include <string>
#include <string_view>

namespace Engine {

/// A table of English country names read from the Debian iso-codes data
/// (/usr/share/iso-codes/json/iso_3166-1.json). A missing or damaged file gives an empty table and
/// one warning in the engine log; lookups then use the built-in fallback.
class CountryNames {
 public:
  /// The usual place of the iso-codes table, under `root` ("/" on a real machine).
  static std::filesystem::path DefaultPath(const std::filesystem::path& root = "/");
  /// Reads the table at `path`.
  static CountryNames Load(const std::filesystem::path& path);
  /// A table from code → name pairs (tests, platforms with their own region data).
  explicit CountryNames(std::map<std::string, std::string> names = {}) : _names(std::move(names)) {}

  /// The English name of the code ("FR" → "France"; case-insensitive); nullopt when unknown.
  std::optional<std::string> Find(std::string_view code) const;
  /// The name of the code, or of "US" when the code is empty or unknown; "United States" when the
  /// table does not know "US" either.
  std::string NameOrUnitedStates(std::string_view code) const;
  std::size_t size() const { return _names.size(); }

 private:
  std::map<std::string, std::string> _names;
};

}  // namespace Engine
