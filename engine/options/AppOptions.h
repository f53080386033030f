#pragma once
// The command-line options every app shares, parsed by one function so they stay alike.

#include <cstdint>
#include <functional>
#include <iostream>
#include <optional>
#include <string>
#include <vector>

#include "engine/log/Log.h"

namespace CLI {
class App;
}

namespace Engine {

/// A window's size in screen points.
struct WindowSize {
  int width = 0;
  int height = 0;
};

/// What the shared options asked for; an absent value means the option was not given.
struct AppOptions {
  bool headless = false;                  // --headless: no window, null renderer
  std::optional<double> seconds;          // --seconds T: run T seconds of game time, then exit
  std::optional<int> levels;              // --levels N: play N levels, then exit (N >= 1)
  std::optional<std::string> dataDir;     // --data-dir DIR: the persistent data folder
  std::optional<std::string> config;      // --config FILE: deployment settings (the loader checks it)
  std::optional<std::uint64_t> seed;      // --seed S: seeds the game's random (decimal, 0..2^64-1)
  std::optional<std::string> screenshot;  // --screenshot FILE.png, always together with --at
  std::optional<double> at;               // --at SECONDS: game time of the screenshot
  bool verbose = false;                   // --verbose: the whole log on the terminal too
  std::optional<WindowSize> windowSize;   // --window-size WxH: the window's (and screenshot's) size
  bool mute = false;                      // --mute: no sound this run (the saved sound setting is kept)
  std::optional<LogLevel> logLevel;       // --log-level LEVEL: the terminal shows lines from LEVEL up
  std::vector<std::string> logTags;       // --log-tags A,B: the framework's lines of these tags only
  std::string program;                    // the program's name as parsed (it names the data folder)

  /// The lowest level the terminal shows: --log-level, else verbose with --verbose, else `otherwise`.
  LogLevel TerminalLevel(LogLevel otherwise = LogLevel::Error) const;
};

/// The exit code of every refused command line (an unknown option, a bad or missing value, options
/// that exclude each other): the usage error of every program here.
constexpr int kBadOptionExitCode = 2;
/// The exit code of a refused --log-level or --log-tags.
constexpr int kBadLogOptionExitCode = kBadOptionExitCode;

/// Which of the shared options an app offers (and its --help lists); combine with |.
enum AppOptionSet : unsigned {
  kHeadlessOption = 1u << 0,
  kSecondsOption = 1u << 1,
  kLevelsOption = 1u << 2,
  kDataDirOption = 1u << 3,
  kConfigOption = 1u << 4,
  kSeedOption = 1u << 5,
  kScreenshotOption = 1u << 6,  // --screenshot and --at
  kVerboseOption = 1u << 7,
  kWindowSizeOption = 1u << 8,
  kMuteOption = 1u << 9,
  kLogOptions = 1u << 10,  // --log-level and --log-tags
  kAllAppOptions = (1u << 11) - 1,
};

/// The result of parsing: either options to run with, or an exit code to leave with.
struct OptionsOutcome {
  std::optional<AppOptions> options;  // present: run the app
  int exitCode = 0;                   // when options is absent: 0 after --help, else kBadOptionExitCode
};

/// Parses argv with `app` (for a program that builds its own parser): nullopt to go on, else the
/// exit code to leave with — 0 after --help (printed on `out`), kBadOptionExitCode for a refused
/// command line, said in one line on `err`: "<program>: <what is wrong, naming the option> (see --help)".
std::optional<int> ParseCommandLine(CLI::App& app, int argc, const char* const* argv, const std::string& program,
                                    std::ostream& out = std::cout, std::ostream& err = std::cerr);

/// Parses argv. `addOptions` may add the app's own options to the parser (binding them to the app's
/// own variables) before parsing. Help goes to `out`, errors to `err`, each followed by the
/// caller's exit; a refused command line is said in one line, as ParseCommandLine says it. Only the
/// shared options in `offered` are accepted and listed. A --log-level
/// that names no level or a --log-tags with an empty tag is refused with one line on `err` and
/// kBadLogOptionExitCode.
OptionsOutcome ParseAppOptions(int argc, const char* const* argv, const std::string& appName,
                               const std::string& description, const std::function<void(CLI::App&)>& addOptions = {},
                               std::ostream& out = std::cout, std::ostream& err = std::cerr,
                               unsigned offered = kAllAppOptions);

}  // namespace Engine
