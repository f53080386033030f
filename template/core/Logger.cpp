/*
 * Decides which log lines are shown and builds their text. The Log templates ask TagShown first,
 * so a message that the filter hides is never formatted; a shown one goes to Write, which picks
 * the engine log and the plain or coloured form by level. The filter comes from the runtime's
 * LoggerPrefs, whose members are also defined here.
 */
#include "template/core/Logger.h"

#include <algorithm>

#include "engine/core/Runtime.h"
#include "engine/log/Log.h"
#include "kit/base/utils/Precondition.h"
#include "template/core/LoggerPrefs.h"

namespace ORV::PrototypeTemplate {

// Copies the engine log's filter once; a later change to that filter does not reach preferences
// already made.
LoggerPrefs::LoggerPrefs() : LogTagsToDisplay(Engine::Log::Current().tagFilter()) {}

LoggerPrefs& LoggerPrefs::Current() { return Engine::Runtime::Current().Service<LoggerPrefs>(); }

const LoggerPrefs* LoggerPrefs::TryCurrent() {
  Engine::Runtime* runtime = Engine::Runtime::TryCurrent();
  return runtime ? runtime->FindService<LoggerPrefs>() : nullptr;
}

namespace {
using Kit::BaseKit::Utils::Precondition;
}

// The null handed to CheckNotNull is what raises the usual error, so a missing message fails like
// any other null argument.
void Logger::CheckMessage(bool present) {
  if (!present) Precondition::CheckNotNull(static_cast<const void*>(nullptr));
}

void Logger::CheckSettings(bool present) { CheckMessage(present); }

bool Logger::TagShown(std::string_view tag) {
  // Outside any runtime (start-up, tear-down) the thread's log holds the tags asked for.
  const auto& shown =
      Engine::Runtime::TryCurrent() ? LoggerPrefs::Current().LogTagsToDisplay : Engine::Log::Current().tagFilter();
  return shown.empty() || std::find(shown.begin(), shown.end(), tag) != shown.end();
}

std::string Logger::TaggedText(std::string_view message, const LoggerSettings& settings) {
  std::string text = "[ORV]";
  if (!settings.Tag().empty()) {
    text += '[';
    text += settings.Tag();
    text += ']';
  }
  text += ' ';
  text += message;
  return text;
}

// Tag "Session" with colour 28CB29FF and message "hi" gives "<color=#28CB29FF>[ORV][Session]
// hi</color>".
std::string Logger::ColoredText(std::string_view message, const LoggerSettings& settings) {
  return "<color=#" + ColorText(settings.GetColor()) + ">" + TaggedText(message, settings) + "</color>";
}

const LoggerSettings& Logger::DefaultSettings() {
  static const LoggerSettings settings("");
  return settings;
}

// Does not filter: the caller must have asked TagShown before.
void Logger::Write(const std::string& text, LogLevel level, const LoggerSettings& settings) {
  switch (level) {
    case LogLevel::Error:
      Engine::Log::Error(TaggedText(text, settings));
      break;
    case LogLevel::Warning:
      Engine::Log::Warning(TaggedText(text, settings));
      break;
    case LogLevel::Verbose:
      Engine::Log::Info(ColoredText(text, settings));
      break;
    default:
      break;  // an unknown level writes nothing
  }
}

}  // namespace ORV::PrototypeTemplate
