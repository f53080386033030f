#pragma once
// The user's region, as the POSIX locale names it.

#include <functional>
#include <optional>
#include <string>
#include <string_view>

namespace Engine {

/// Reads one environment variable; nullopt when it is not set.
using EnvironmentLookup = std::function<std::optional<std::string>(const std::string& name)>;

/// The process environment (getenv).
EnvironmentLookup ProcessEnvironment();

/// The locale that decides the region: the first non-empty of LC_ALL, LC_CTYPE and LANG; "" when
/// none is set.
std::string LocaleFromEnvironment(const EnvironmentLookup& environment);

/// The upper-case two-letter region of a locale name such as "fr_FR.UTF-8" ("FR"), "de_DE@euro"
/// ("DE") or "en_us" ("US"); "" for "C", "POSIX", "en" or a region that is not two letters ("es_419").
std::string CountryFromLocale(std::string_view locale);

}  // namespace Engine
