/*
 * Looks up one key in os-release text by walking it line by line. The value of a matching line
 * passes through Trim() and Unquote(), and a later match replaces an earlier one.
 */
#include "engine/device/OsRelease.h"

namespace Engine {

namespace {

std::string_view Trim(std::string_view text) {
  const char* space = " \t\r\n";
  std::size_t begin = text.find_first_not_of(space);
  if (begin == std::string_view::npos) return {};
  std::size_t end = text.find_last_not_of(space);
  return text.substr(begin, end - begin + 1);
}

std::string Unquote(std::string_view value) {
  if (value.empty() || (value.front() != '"' && value.front() != '\'')) return std::string(value);
  char quote = value.front();
  std::string out;
  for (std::size_t i = 1; i < value.size(); ++i) {
    char c = value[i];
    if (c == quote) break;
    // Inside double quotes a backslash is dropped and the next character taken as it is, so an
    // escaped quote does not end the value; a backslash at the very end stays.
    if (quote == '"' && c == '\\' && i + 1 < value.size()) c = value[++i];
    out.push_back(c);
  }
  return out;
}

}  // namespace

std::optional<std::string> OsReleaseValue(std::string_view text, std::string_view key) {
  std::optional<std::string> found;
  while (!text.empty()) {
    std::size_t newline = text.find('\n');
    std::string_view line = Trim(text.substr(0, newline));
    // Cutting the line off before it is examined lets each continue below move on; a last line
    // without a newline leaves text empty and ends the loop.
    text = newline == std::string_view::npos ? std::string_view{} : text.substr(newline + 1);
    if (line.empty() || line.front() == '#') continue;
    std::size_t equals = line.find('=');
    if (equals == std::string_view::npos || Trim(line.substr(0, equals)) != key) continue;
    found = Unquote(Trim(line.substr(equals + 1)));  // the last assignment wins, as in a shell
  }
  return found;
}

}  // namespace Engine
