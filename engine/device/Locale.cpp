/*
 * Finds the user's region by picking a locale name from the environment and cutting the two-letter
 * territory out of it; the environment is passed in as a function, so a caller can supply its own
 * variables.
 */
#include "engine/device/Locale.h"

#include <cstdlib>

namespace Engine {

namespace {

bool IsAsciiLetter(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }
char ToUpper(char c) { return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c; }

}  // namespace

EnvironmentLookup ProcessEnvironment() {
  return [](const std::string& name) -> std::optional<std::string> {
    const char* value = std::getenv(name.c_str());
    if (value == nullptr) return std::nullopt;
    return std::string(value);
  };
}

std::string LocaleFromEnvironment(const EnvironmentLookup& environment) {
  for (const char* name : {"LC_ALL", "LC_CTYPE", "LANG"}) {
    std::optional<std::string> value = environment(name);
    if (value && !value->empty()) return *value;
  }
  return "";
}

std::string CountryFromLocale(std::string_view locale) {
  // language[_territory][.codeset][@modifier]
  locale = locale.substr(0, locale.find('@'));
  // When the mark is absent find() gives npos, and substr() then keeps the whole name.
  locale = locale.substr(0, locale.find('.'));
  std::size_t underscore = locale.find('_');
  if (underscore == std::string_view::npos) return "";
  std::string_view territory = locale.substr(underscore + 1);
  // "fr_FR.UTF-8" has shrunk to "fr_FR" and leaves "FR", which passes; "es_419" leaves three
  // characters and gives "".
  if (territory.size() != 2 || !IsAsciiLetter(territory[0]) || !IsAsciiLetter(territory[1])) return "";
  return std::string{ToUpper(territory[0]), ToUpper(territory[1])};
}

}  // namespace Engine
