#pragma once
// Application-wide log preferences.

#include <string>
#include <vector>

namespace ORV::PrototypeTemplate {

struct LoggerPrefs {
  /// Tags whose lines are shown; empty (the default) shows every tag. Read at every log call, so a
  /// change applies from the next line. Nothing in the framework fills it.
  static std::vector<std::string> LogTagsToDisplay;
};

}  // namespace ORV::PrototypeTemplate
