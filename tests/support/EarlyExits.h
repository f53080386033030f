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

/// How many times each bad settings file is tried, and how many runs at once: a sanitizer build
/// starts each run about ten times slower, so it tries fewer, fewer at once, and leaves the
/// machine to the tests running beside it (the race showed in about 1 run of 100 in the release
/// build, sixteen at once).
#if defined(__SANITIZE_ADDRESS__)
constexpr int kBadSettingsRounds = 50;
constexpr int kBadSettingsAtOnce = 4;
#else
constexpr int kBadSettingsRounds = 300;
constexpr int kBadSettingsAtOnce = 16;
#endif

/// Runs `program --headless` with each of the three bad settings files (written under `folder`)
/// kBadSettingsRounds times, kBadSettingsAtOnce at once; how many runs ended with each status (an exit code,
/// or 128 + a signal).
inline std::map<int, int> RunBadSettingsExits(const std::string& program, const std::filesystem::path& folder) {
  std::ofstream(folder / "unknown-field.json") << R"({"nope": 1})";
  std::ofstream(folder / "not-json.json") << R"({"nope": )";
  std::vector<std::vector<std::string>> commands;
  for (const char* name : {"unknown-field.json", "not-json.json", "missing.json"})
    commands.push_back(
        {program, "--headless", "--data-dir", (folder / "data").string(), "--config", (folder / name).string()});
  return RunRepeatedly(commands, kBadSettingsRounds, kBadSettingsAtOnce);
}

}  // namespace TestSupport
