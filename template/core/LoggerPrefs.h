#pragma once
// Log preferences of the running application (one set per runtime).

#include <string>
#include <vector>

namespace ORV::PrototypeTemplate {

struct LoggerPrefs {
  /// Starts from the tags the program asked for on the engine log (--log-tags), none by default.
  LoggerPrefs();

  /// Tags whose lines are shown; empty (the default) shows every tag. Read at every log call, so a
  /// change applies from the next line. Nothing in the framework fills it: the program does, from
  /// its --log-tags, or the application's own code.
  std::vector<std::string> LogTagsToDisplay;

  /// The current runtime's preferences (made on first use). Raises std::logic_error when no
  /// runtime is current.
  static LoggerPrefs& Current();
  /// The current runtime's preferences when it has any, else none.
  static const LoggerPrefs* TryCurrent();
};

}  // namespace ORV::PrototypeTemplate
