#pragma once
// Reading the os-release file that names the operating system.

#include <optional>
#include <string>
#include <string_view>

namespace Engine {

/// The value of `key` in os-release text (KEY=value lines, values optionally in single or double
/// quotes, backslash escapes inside double quotes, # comments); nullopt when absent.
std::optional<std::string> OsReleaseValue(std::string_view text, std::string_view key);

}  // namespace Engine
