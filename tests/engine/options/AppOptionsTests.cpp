/*
 * Checks the command line parser the apps share: the values accepted arguments yield, the text and
 * exit code of refused ones, and the help listing. The tests go through one helper that adds the
 * program name, captures both output streams as strings and returns them with the parser's
 * outcome. An accepted line gives a set of options; a refused line and a request for help both
 * give none, and the exit code tells those two apart. Through the same helper a test can add an
 * app's own options or narrow the shared ones with a bit mask.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <CLI/CLI.hpp>
#include <algorithm>
#include <sstream>
#include <string>
#include <vector>

#include "engine/files/Files.h"
#include "engine/files/TempFolder.h"
#include "engine/options/AppOptions.h"

namespace Engine {
namespace {

using testing::HasSubstr;

// What one parse produced: its outcome and the text it wrote to each of the two streams.
struct Parsed {
  OptionsOutcome outcome;
  std::string out;
  std::string err;
};

// Takes the arguments by value because it puts the program name in front of them. By default no
// extra options are added and all the shared ones are offered.
Parsed ParseArgs(std::vector<std::string> args, const std::function<void(CLI::App&)>& extra = {},
                 unsigned offered = kAllAppOptions) {
  args.insert(args.begin(), "monster-run");
  // These pointers refer to the strings inside args, so args must be complete by now: a later
  // insert could move the strings and leave the pointers dangling.
  std::vector<const char*> argv;
  for (const auto& a : args) argv.push_back(a.c_str());
  std::ostringstream out, err;
  Parsed p{ParseAppOptions(static_cast<int>(argv.size()), argv.data(), "monster-run", "A one-finger runner", extra, out,
                           err, offered)};
  // The streams are read after the parse has finished, as they hold nothing before it.
  p.out = out.str();
  p.err = err.str();
  return p;
}

struct GoodCase {
  const char* name;
  std::vector<std::string> args;
  // Run on the parsed options once they are known to exist, so it may use them without checking.
  std::function<void(const AppOptions&)> check;
};

TEST(AppOptionsTest, AcceptedArgumentsGiveTheirValues) {
  const GoodCase cases[] = {
      {"nothing",
       {},
       [](const AppOptions& o) {
         EXPECT_FALSE(o.headless || o.mute);
         // Tests presence, not value: an option that was not given stays empty. With --seconds=0
         // the value is 0 but present, and o.seconds would count as true here.
         EXPECT_FALSE(o.seconds || o.levels || o.dataDir || o.config || o.seed || o.screenshot || o.at || o.windowSize);
       }},
      {"headless_seconds",
       {"--headless", "--seconds", "2.5"},
       [](const AppOptions& o) {
         EXPECT_TRUE(o.headless);
         // 2.5 has an exact binary form, so plain equality is enough.
         EXPECT_EQ(o.seconds, 2.5);
       }},
      {"equals_form", {"--seconds=0"}, [](const AppOptions& o) { EXPECT_EQ(o.seconds, 0.0); }},
      {"levels", {"--levels", "3"}, [](const AppOptions& o) { EXPECT_EQ(o.levels, 3); }},
      {"verbose", {"--verbose"}, [](const AppOptions& o) { EXPECT_TRUE(o.verbose); }},
      {"mute", {"--mute"}, [](const AppOptions& o) { EXPECT_TRUE(o.mute); }},
      {"levels_leading_zero_is_decimal", {"--levels", "010"}, [](const AppOptions& o) { EXPECT_EQ(o.levels, 10); }},
      {"data_dir", {"--data-dir", "/tmp/x y"}, [](const AppOptions& o) { EXPECT_EQ(o.dataDir, "/tmp/x y"); }},
      {"seed_zero", {"--seed", "0"}, [](const AppOptions& o) { EXPECT_EQ(o.seed, 0u); }},
      {"seed_max",
       {"--seed", "18446744073709551615"},
       [](const AppOptions& o) { EXPECT_EQ(o.seed, 18446744073709551615ull); }},
      {"window_size",
       {"--window-size", "900x500"},
       [](const AppOptions& o) {
         // Reading through an empty optional is undefined. A failed ASSERT leaves just this
         // lambda, which is enough to skip the two lines below.
         ASSERT_TRUE(o.windowSize);
         EXPECT_EQ(o.windowSize->width, 900);
         EXPECT_EQ(o.windowSize->height, 500);
       }},
      {"log_level_any_case",
       {"--log-level", "Warning"},
       [](const AppOptions& o) {
         EXPECT_EQ(o.logLevel, LogLevel::Warning);
         EXPECT_EQ(o.TerminalLevel(), LogLevel::Warning);
       }},
      {"log_level_wins_over_verbose",
       {"--verbose", "--log-level", "normal"},
       [](const AppOptions& o) { EXPECT_EQ(o.TerminalLevel(), LogLevel::Normal); }},
      {"terminal_level_by_default",
       {},
       [](const AppOptions& o) {
         // With neither --verbose nor --log-level given, the level falls back to Error, or to the
         // one the caller passes in.
         EXPECT_EQ(o.TerminalLevel(), LogLevel::Error);
         EXPECT_EQ(o.TerminalLevel(LogLevel::Normal), LogLevel::Normal);
         EXPECT_TRUE(o.logTags.empty());
         EXPECT_EQ(o.program, "monster-run");
       }},
      {"verbose_terminal", {"--verbose"}, [](const AppOptions& o) { EXPECT_EQ(o.TerminalLevel(), LogLevel::Verbose); }},
      {"log_tags",
       {"--log-tags", "Session,DataManager"},
       [](const AppOptions& o) {
         // The outer parentheses keep the macro from taking the comma between the braces as the
         // start of another argument.
         EXPECT_EQ(o.logTags, (std::vector<std::string>{"Session", "DataManager"}));
       }},
      {"one_log_tag",
       {"--log-tags=Session"},
       [](const AppOptions& o) { EXPECT_EQ(o.logTags, (std::vector<std::string>{"Session"})); }},
      {"screenshot_at",
       {"--screenshot", "shot.png", "--at", "1.25"},
       [](const AppOptions& o) {
         EXPECT_EQ(o.screenshot, "shot.png");
         EXPECT_EQ(o.at, 1.25);
       }},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const Parsed p = ParseArgs(c.args);
    // Stops the whole test at the first refused row, because the check below reads through the
    // optional.
    ASSERT_TRUE(p.outcome.options) << p.err;
    c.check(*p.outcome.options);
    // An accepted command line must not print warnings either.
    EXPECT_EQ(p.err, "");
  }
}

struct BadCase {
  std::vector<std::string> args;
  const char* fragment;  // part of the printed error
};

// Every refused command line exits with the usage code 2 and says what is wrong in one line that
// names the option (or the stray word).
TEST(AppOptionsTest, RejectedArgumentsSayWhyInOneLineAndExitTwo) {
  // Many rows sit just past a limit: 18446744073709551616 is 2^64, one more than a 64-bit seed can
  // hold, and its neighbour 2^64 - 1 is accepted in the table above. --screenshot and --at need
  // each other, so giving one alone must name the one that is absent.
  const BadCase cases[] = {
      {{"--seconds", "-1"}, "--seconds"},
      {{"--seconds", "abc"}, "--seconds"},
      {{"--seconds", "inf"}, "--seconds"},
      {{"--seconds"}, "--seconds"},
      {{"--levels", "0"}, "--levels"},
      {{"--levels", "1.5"}, "--levels"},
      {{"--levels", "0x10"}, "--levels"},
      {{"--seed", "-1"}, "--seed"},
      {{"--seed", "18446744073709551616"}, "--seed"},
      {{"--seed", "12ab"}, "--seed"},
      {{"--screenshot", "shot.png"}, "--at"},
      {{"--at", "2"}, "--screenshot"},
      {{"--at", "-2", "--screenshot", "a.png"}, "--at"},
      {{"--config", ""}, "--config"},
      {{"--data-dir", ""}, "--data-dir"},
      {{"--window-size", "900"}, "--window-size"},
      {{"--window-size", "900x"}, "--window-size"},
      {{"--window-size", "x500"}, "--window-size"},
      {{"--window-size", "-900x500"}, "--window-size"},
      {{"--window-size", "8x500"}, "--window-size"},
      {{"--window-size", "900x500x2"}, "--window-size"},
      {{"--bogus"}, "--bogus"},
      {{"stray"}, "stray"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::PrintToString(c.args));
    const Parsed p = ParseArgs(c.args);
    EXPECT_FALSE(p.outcome.options);
    EXPECT_EQ(p.outcome.exitCode, kBadOptionExitCode);
    EXPECT_THAT(p.err, HasSubstr(c.fragment));
    EXPECT_THAT(p.err, testing::StartsWith("monster-run: "));
    // Together with the ending checked below, one newline means that the message is a single line
    // and that the newline closes it.
    EXPECT_EQ(std::count(p.err.begin(), p.err.end(), '\n'), 1) << p.err;
    EXPECT_THAT(p.err, testing::EndsWith(" (see --help)\n"));
  }
  // An app's own options, refused by the parser, the same way.
  auto extra = [](CLI::App& app) {
    // Static because the parser keeps a reference to it and writes to it after this lambda has
    // returned; an ordinary local would be gone by then.
    static int port = 0;
    auto* portOption = app.add_option("--port", port)->check(CLI::Range(1, 65535));
    // Makes the two options clash, so --quiet --port 80 is refused although 80 is a valid port.
    app.add_flag("--quiet")->excludes(portOption);
  };
  // Covers a value out of range, one that is no number, the clash and an absent value. Whatever
  // the reason, the message must name --port.
  for (const std::vector<std::string>& args :
       {std::vector<std::string>{"--port", "0"}, {"--port", "x"}, {"--quiet", "--port", "80"}, {"--port"}}) {
    SCOPED_TRACE(testing::PrintToString(args));
    const Parsed p = ParseArgs(args, extra);
    EXPECT_EQ(p.outcome.exitCode, kBadOptionExitCode);
    EXPECT_THAT(p.err, HasSubstr("--port"));
    EXPECT_EQ(std::count(p.err.begin(), p.err.end(), '\n'), 1) << p.err;
  }
}

// A bad log option names itself, what it takes and what it got, in one line, and exits with 2.
TEST(AppOptionsTest, BadLogOptionsAreRefusedWithExitCodeTwo) {
  // The fragments pin the wording, including the rejected value in quotes. A comma at the end or
  // two in a row leaves an empty tag, which is refused rather than dropped.
  const BadCase cases[] = {
      {{"--log-level", "loud"}, "--log-level: expected verbose, normal, warning or error, got \"loud\""},
      {{"--log-level", ""}, "--log-level: expected verbose, normal, warning or error, got \"\""},
      {{"--log-level", "3"}, "got \"3\""},
      {{"--log-tags", "Session,,DataManager"}, "--log-tags: expected tags separated by commas"},
      {{"--log-tags", ","}, "--log-tags"},
      {{"--log-tags", "Session,"}, "got \"Session,\""},
      {{"--log-tags", "Data Manager"}, "with a space"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::PrintToString(c.args));
    const Parsed p = ParseArgs(c.args);
    EXPECT_FALSE(p.outcome.options);
    // The plain number pins the exit code that scripts see; a check against the constant would
    // still pass if the constant changed.
    EXPECT_EQ(p.outcome.exitCode, 2);
    EXPECT_THAT(p.err, HasSubstr(c.fragment));
    EXPECT_EQ(std::count(p.err.begin(), p.err.end(), '\n'), 1) << p.err;
    EXPECT_THAT(p.err, testing::StartsWith("monster-run: "));
  }
  // Missing values are CLI11's to refuse, like any option's.
  EXPECT_NE(ParseArgs({"--log-level"}).outcome.exitCode, 0);
}

// Whether the file is there and readable is the settings loader's to say, as a settings error.
TEST(AppOptionsTest, AConfigPathIsPassedOnForTheLoaderToCheck) {
  TempFolder temp;
  Files::WriteAllTextAtomic(temp / "deployment.json", "{}");
  // The first path exists and the second does not, yet the parser must accept both and hand on the
  // text unchanged.
  for (const std::string& path : {(temp / "deployment.json").string(), std::string("/no/such/file.json")}) {
    const Parsed p = ParseArgs({"--config", path});
    ASSERT_TRUE(p.outcome.options) << p.err;
    EXPECT_EQ(p.outcome.options->config, path);
  }
}

TEST(AppOptionsTest, HelpListsEveryOptionAndExitsZero) {
  // The app's own flag is added here so that the loop below can check that it is listed beside the
  // shared options.
  const Parsed p = ParseArgs({"--help"}, [](CLI::App& app) { app.add_flag("--bot")->description("Let the bot play"); });
  EXPECT_FALSE(p.outcome.options);
  EXPECT_EQ(p.outcome.exitCode, 0);
  for (const char* name :
       {"--headless", "--seconds", "--levels", "--data-dir", "--config", "--seed", "--screenshot", "--at",
        "--window-size", "--log-level", "--log-tags", "--help", "--bot", "A one-finger runner"}) {
    EXPECT_THAT(p.out, HasSubstr(name));
  }
}

TEST(AppOptionsTest, AppsAddTheirOwnOptions) {
  int port = 0;
  bool loud = false;
  // The parser writes straight into port and loud, so they have to outlive the parse. They do,
  // since ParseArgs finishes parsing before it returns.
  auto extra = [&](CLI::App& app) {
    app.add_option("--port", port, "Listen port");
    app.add_flag("--loud", loud);
  };
  const Parsed p = ParseArgs({"--port", "8080", "--loud", "--headless"}, extra);
  ASSERT_TRUE(p.outcome.options) << p.err;
  // Shared and own options may be mixed in one command line, and neither kind hides the other.
  EXPECT_TRUE(p.outcome.options->headless);
  EXPECT_EQ(port, 8080);
  EXPECT_TRUE(loud);
}

// An app that offers a few of the shared options lists only those and refuses the others.
TEST(AppOptionsTest, AnAppOffersOnlyTheOptionsItUses) {
  // The screenshot bit brings in both --screenshot and --at, which is why --at is expected in the
  // help without a bit of its own.
  const unsigned offered = kHeadlessOption | kSecondsOption | kScreenshotOption | kVerboseOption;
  Parsed help = ParseArgs({"--help"}, {}, offered);
  EXPECT_FALSE(help.outcome.options);
  EXPECT_EQ(help.outcome.exitCode, 0);
  for (const char* listed : {"--headless", "--seconds", "--screenshot", "--at", "--verbose"})
    EXPECT_THAT(help.out, HasSubstr(listed));
  // This searches the whole help text, so a withheld option must not be mentioned in another
  // option's description either.
  for (const char* unlisted : {"--levels", "--data-dir", "--config", "--seed", "--mute"})
    EXPECT_THAT(help.out, testing::Not(HasSubstr(unlisted)));

  // The value 2 would be fine where --levels is offered, so the refusal comes from the mask.
  Parsed refused = ParseArgs({"--levels", "2"}, {}, offered);
  EXPECT_FALSE(refused.outcome.options);
  EXPECT_NE(refused.outcome.exitCode, 0);
  Parsed accepted = ParseArgs({"--headless", "--screenshot", "a.png", "--at", "1"}, {}, offered);
  ASSERT_TRUE(accepted.outcome.options);
  EXPECT_EQ(accepted.outcome.options->screenshot, "a.png");
  // A withheld option still has its field in the result, which simply stays empty.
  EXPECT_FALSE(accepted.outcome.options->levels);
}

}  // namespace
}  // namespace Engine
