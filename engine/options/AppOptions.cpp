/*
 * Turns argv into an AppOptions value or an exit code, leaving the matching of option names to
 * CLI11. Valued options are first read as plain strings; small helpers that return nullopt on bad
 * text serve as CLI11 checks during the parse and again as converters after it. ParseAppOptions
 * registers the offered options, lets the caller add its own, runs ParseCommandLine and only then
 * fills the optionals. The two log options are judged last, outside CLI11.
 */
#include "engine/options/AppOptions.h"

#include <CLI/CLI.hpp>
#include <charconv>
#include <cmath>
#include <limits>

namespace Engine {
namespace {

// CLI11 reads integers with base 0 (so "010" is 8) and lets "-1" wrap to a huge unsigned value;
// every number here is parsed as plain decimal instead.
template <typename T>
std::optional<T> Decimal(const std::string& text) {
  // from_chars skips no leading space and takes no plus sign, and it must stop exactly at the end
  // of the text: "010" gives 10, while "12x" stops at the x and is refused. Empty text or a value
  // outside T's range sets ec, and a minus sign fails for an unsigned T.
  T value{};
  const char* end = text.data() + text.size();
  const auto [ptr, ec] = std::from_chars(text.data(), end, value);
  if (ec != std::errc() || ptr != end) return std::nullopt;
  return value;
}

std::optional<double> NonNegativeSeconds(const std::string& text) {
  const auto value = Decimal<double>(text);
  // from_chars also reads "inf" and "nan", so isfinite has to turn them away; a NaN would
  // otherwise pass the < 0.0 test.
  if (!value || !std::isfinite(*value) || *value < 0.0) return std::nullopt;
  return value;
}

// "WxH" with each side from 16 to 16384 points.
std::optional<WindowSize> ParseWindowSize(const std::string& text) {
  // The first x splits the text: "900x500" gives 900 and 500, while "900x500x2" leaves "500x2" for
  // the height, which Decimal refuses. A missing side is empty text and fails the same way.
  const auto x = text.find('x');
  if (x == std::string::npos) return std::nullopt;
  const auto width = Decimal<int>(text.substr(0, x));
  const auto height = Decimal<int>(text.substr(x + 1));
  const auto fits = [](const std::optional<int>& side) { return side && *side >= 16 && *side <= 16384; };
  if (!fits(width) || !fits(height)) return std::nullopt;
  return WindowSize{*width, *height};
}

// CLI11 takes an empty string from a validator as acceptance and any other string as the error
// message. The lambda owns its copies of the test and the description, because the validator
// outlives this call.
CLI::Validator Check(std::string description, std::function<bool(const std::string&)> ok) {
  return CLI::Validator(
      [ok = std::move(ok), description](std::string& text) -> std::string {
        return ok(text) ? std::string() : "expected " + description + ", got \"" + text + "\"";
      },
      std::string());  // the option's type name already says it in the help
}

// "a,b" → {"a", "b"}; nullopt when a tag is empty or holds a space.
std::optional<std::vector<std::string>> ParseTags(const std::string& text) {
  std::vector<std::string> tags;
  std::size_t start = 0;
  for (;;) {
    const std::size_t comma = text.find(',', start);
    // The last tag runs to the end of the text. After "a," start equals the text's length, where
    // substr is still valid and yields an empty tag, so a trailing comma is refused, as is an
    // empty list.
    std::string tag = text.substr(start, comma == std::string::npos ? std::string::npos : comma - start);
    if (tag.empty() || tag.find_first_of(" \t\n") != std::string::npos) return std::nullopt;
    tags.push_back(std::move(tag));
    if (comma == std::string::npos) return tags;
    start = comma + 1;
  }
}

}  // namespace

std::optional<int> ParseCommandLine(CLI::App& app, int argc, const char* const* argv, const std::string& program,
                                    std::ostream& out, std::ostream& err) {
  try {
    app.parse(argc, argv);
    return std::nullopt;
  } catch (const CLI::ParseError& e) {
    // --help (and its like) is no error: the parser prints it.
    if (e.get_exit_code() == static_cast<int>(CLI::ExitCodes::Success)) return app.exit(e, out, err);
    // CLI11's message may hold line breaks; they become spaces, and trailing ones are cut, to keep
    // the report on one line.
    std::string what = e.what();
    for (char& c : what)
      if (c == '\n') c = ' ';
    while (!what.empty() && what.back() == ' ') what.pop_back();
    err << program << ": " << what << " (see --help)\n";
    return kBadOptionExitCode;
  }
}

LogLevel AppOptions::TerminalLevel(LogLevel otherwise) const {
  // An explicit level wins over --verbose: with both --verbose and --log-level error, the result
  // is Error.
  if (logLevel) return *logLevel;
  return verbose ? LogLevel::Verbose : otherwise;
}

OptionsOutcome ParseAppOptions(int argc, const char* const* argv, const std::string& appName,
                               const std::string& description, const std::function<void(CLI::App&)>& addOptions,
                               std::ostream& out, std::ostream& err, unsigned offered) {
  CLI::App app(description, appName);
  AppOptions options;
  options.program = appName;
  // The parser writes into these strings, so they must live until it has run. Holding numbers as
  // text keeps CLI11's own integer conversion out of the way.
  std::string seconds, levels, seed, at, dataDir, config, screenshot, windowSize, logLevel, logTags;
  const auto has = [offered](AppOptionSet option) { return (offered & option) != 0; };
  // An option that is not offered leaves its pointer null, which given() below treats as not
  // given.
  CLI::Option *secondsOpt = nullptr, *levelsOpt = nullptr, *dataDirOpt = nullptr, *configOpt = nullptr,
              *seedOpt = nullptr, *screenshotOpt = nullptr, *atOpt = nullptr, *windowSizeOpt = nullptr,
              *logLevelOpt = nullptr, *logTagsOpt = nullptr;

  const auto seconds_ = Check("a number of seconds >= 0", [](auto& t) { return NonNegativeSeconds(t).has_value(); });
  if (has(kHeadlessOption)) app.add_flag("--headless", options.headless, "Run without a window");
  if (has(kSecondsOption))
    secondsOpt = app.add_option("--seconds", seconds, "Run this many seconds of game time, then exit")
                     ->type_name("T")
                     ->check(seconds_);
  if (has(kLevelsOption))
    levelsOpt = app.add_option("--levels", levels, "Play this many levels, then exit")
                    ->type_name("N")
                    ->check(Check("a whole number >= 1", [](auto& t) {
                      // "0" parses but fails the comparison; a number too large for int already
                      // comes back as nullopt.
                      const auto n = Decimal<int>(t);
                      return n && *n >= 1;
                    }));
  if (has(kDataDirOption))
    dataDirOpt = app.add_option("--data-dir", dataDir, "Folder for saved data (default: XDG data home)")
                     ->type_name("DIR")
                     ->check(Check("a folder path", [](auto& t) { return !t.empty(); }));
  if (has(kConfigOption))
    configOpt = app.add_option("--config", config, "Deployment settings file")
                    ->type_name("FILE")
                    ->check(Check("a file path", [](auto& t) { return !t.empty(); }));
  if (has(kSeedOption))
    seedOpt = app.add_option("--seed", seed, "Seed for the game's random numbers")
                  ->type_name("S")
                  ->check(Check("a whole number from 0 to 18446744073709551615",
                                [](auto& t) { return Decimal<std::uint64_t>(t).has_value(); }));
  if (has(kScreenshotOption)) {
    screenshotOpt = app.add_option("--screenshot", screenshot, "Save a PNG screenshot (needs --at)")
                        ->type_name("FILE.png")
                        ->check(Check("a file path", [](auto& t) { return !t.empty(); }));
    atOpt = app.add_option("--at", at, "Game time of the screenshot (needs --screenshot)")
                ->type_name("SECONDS")
                ->check(seconds_);
    // Each option needs the other, so either one alone is a parse error, and the result holds both
    // values or neither.
    screenshotOpt->needs(atOpt);
    atOpt->needs(screenshotOpt);
  }
  if (has(kVerboseOption)) app.add_flag("--verbose", options.verbose, "Show the whole log on the terminal");
  if (has(kWindowSizeOption))
    windowSizeOpt =
        app.add_option("--window-size", windowSize, "Size of the window and of screenshots, in points (say 900x500)")
            ->type_name("WxH")
            ->check(
                Check("WIDTHxHEIGHT, each from 16 to 16384", [](auto& t) { return ParseWindowSize(t).has_value(); }));
  if (has(kMuteOption)) app.add_flag("--mute", options.mute, "Play no sound this run (M toggles sound in the window)");

  if (has(kLogOptions)) {
    logLevelOpt = app.add_option("--log-level", logLevel,
                                 "Lowest level of the log lines the terminal shows: verbose, normal, warning or "
                                 "error (default: error; verbose with --verbose)")
                      ->type_name("LEVEL");
    logTagsOpt = app.add_option("--log-tags", logTags,
                                "Show only the framework's log lines of these tags (say Session,DataManager)")
                     ->type_name("A,B");
  }

  // The callback must run before the parse for its options to be recognised. CLI11 throws when a
  // name is already registered, so an app can define a shared name itself only when that option is
  // not offered.
  if (addOptions) addOptions(app);

  // Help also leaves here, with no options and code 0, so a caller has to test options rather than
  // the exit code.
  if (const auto exit = ParseCommandLine(app, argc, argv, appName, out, err))
    return OptionsOutcome{std::nullopt, *exit};

  const auto given = [](const CLI::Option* option) { return option != nullptr && option->count() > 0; };
  // The checks have already accepted this same text, so the conversions below yield a value.
  // Testing the count first keeps "not given" apart from a given 0.
  if (given(secondsOpt)) options.seconds = NonNegativeSeconds(seconds);
  if (given(levelsOpt)) options.levels = Decimal<int>(levels);
  if (given(dataDirOpt)) options.dataDir = dataDir;
  if (given(configOpt)) options.config = config;
  if (given(seedOpt)) options.seed = Decimal<std::uint64_t>(seed);
  if (given(screenshotOpt)) options.screenshot = screenshot;
  if (given(atOpt)) options.at = NonNegativeSeconds(at);
  if (given(windowSizeOpt)) options.windowSize = ParseWindowSize(windowSize);
  // Refused here rather than by a CLI11 check, so that a bad value ends with the usage exit code 2.
  if (given(logLevelOpt)) {
    options.logLevel = ParseLogLevel(logLevel);
    if (!options.logLevel) {
      err << appName << ": --log-level: expected verbose, normal, warning or error, got \"" << logLevel << "\"\n";
      return OptionsOutcome{std::nullopt, kBadLogOptionExitCode};
    }
  }
  if (given(logTagsOpt)) {
    // The level is judged before the tags, so when both are bad only --log-level is reported.
    auto tags = ParseTags(logTags);
    if (!tags) {
      err << appName << ": --log-tags: expected tags separated by commas, none empty or with a space (say "
          << "Session,DataManager), got \"" << logTags << "\"\n";
      return OptionsOutcome{std::nullopt, kBadLogOptionExitCode};
    }
    options.logTags = std::move(*tags);
  }
  return OptionsOutcome{options, 0};
}

}  // namespace Engine
