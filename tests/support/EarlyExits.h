#pragma once
// A program's early exits, run many times over: settings with an unknown field, settings that are
// not JSON, and no settings file. These exits come within milliseconds of the start, while the
// program's helper threads are still at work, so an exit that races one of them shows up as a
// signal in a few runs out of a hundred.

#include <filesystem>
#include <fstream>
#include <map>
#include <string>
#include <vector>

#include "tests/support/ChildProcess.h"

namespace TestSupport {

/// Runs `program --headless` with each bad settings file (written under `folder`) `times` times,
/// sixteen at once; how many runs ended with each status (an exit code, or 128 + a signal).
inline std::map<int, int> RunBadSettingsExits(const std::string& program, const std::filesystem::path& folder,
                                              int times) {
  std::ofstream(folder / "unknown-field.json") << R"({"nope": 1})";
  std::ofstream(folder / "not-json.json") << R"({"nope": )";
  std::vector<std::vector<std::string>> commands;
  for (const char* name : {"unknown-field.json", "not-json.json", "missing.json"})
    commands.push_back({program, "--headless", "--data-dir", (folder / "data").string(), "--config",
                        (folder / name).string()});
  return RunRepeatedly(commands, times, 16);
}

}  // namespace TestSupport
