#pragma once
// The framework's logger: "[ORV][Tag] message", verbose lines coloured with the class's colour in
// rich-text markup, filtered by the current runtime's LoggerPrefs::LogTagsToDisplay, written to the engine log.

#include <charconv>
#include <concepts>
#include <sstream>
#include <string>
#include <string_view>
#include <type_traits>

#include "engine/log/Log.h"
#include "template/core/LoggerSettings.h"

namespace ORV::PrototypeTemplate {

/// The engine's one level enum: the logger takes Verbose (0), Warning (1) and Error (2); any other
/// value, the engine's Normal (3) among them, writes nothing here.
using LogLevel = Engine::LogLevel;

/// The text form of a log message: texts as they are, numbers in their shortest form, anything
/// else through operator<<. A null C string fails with "Object is null".
template <typename T>
std::string MessageText(const T& message);

class Logger {
 public:
  /// Logs with an empty tag and white colour.
  template <typename T>
  static void Log(const T& message, LogLevel level) {
    Log(message, level, DefaultSettings());
  }
  /// Logs with `settings`' tag and colour: errors to the engine's error log, warnings to its
  /// warning log (neither coloured), verbose lines coloured to its normal log; other levels write
  /// nothing.
  template <typename T>
  static void Log(const T& message, LogLevel level, const LoggerSettings& settings) {
    if (!TagShown(settings.Tag())) {
      if constexpr (std::is_pointer_v<T>) CheckMessage(message != nullptr);
      return;
    }
    Write(MessageText(message), level, settings);
  }
  /// As above; a null `settings` fails with "Object is null".
  template <typename T>
  static void Log(const T& message, LogLevel level, const LoggerSettings* settings) {
    CheckSettings(settings != nullptr);
    Log(message, level, *settings);
  }

  /// True when the filter lets `tag` through: an empty filter shows everything, otherwise the tag
  /// must be in it exactly (case-sensitive).
  static bool TagShown(std::string_view tag);
  /// "[ORV]", then "[" + tag + "]" when the tag is not empty, a space and the message.
  static std::string TaggedText(std::string_view message, const LoggerSettings& settings);
  /// The tagged text wrapped in "<color=#RRGGBBAA>" … "</color>".
  static std::string ColoredText(std::string_view message, const LoggerSettings& settings);
  /// Empty tag, white.
  static const LoggerSettings& DefaultSettings();

  static void CheckMessage(bool present);
  static void CheckSettings(bool present);

 private:
  static void Write(const std::string& text, LogLevel level, const LoggerSettings& settings);
};

template <typename T>
std::string MessageText(const T& message) {
  if constexpr (std::is_same_v<T, bool>) {
    return message ? "True" : "False";
  } else if constexpr (std::is_pointer_v<T> && std::is_convertible_v<T, const char*>) {
    Logger::CheckMessage(message != nullptr);
    return std::string(message);
  } else if constexpr (std::is_convertible_v<const T&, std::string_view>) {
    return std::string(std::string_view(message));
  } else if constexpr (std::is_arithmetic_v<T> && !std::is_same_v<T, char>) {
    char buffer[64];
    const auto end = std::to_chars(buffer, buffer + sizeof buffer, message).ptr;
    return std::string(buffer, end);
  } else {
    std::ostringstream out;
    out << message;
    return out.str();
  }
}

}  // namespace ORV::PrototypeTemplate
