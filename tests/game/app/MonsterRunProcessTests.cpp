// The monster-run program as a player's machine runs it: headless, with the bot, twice on the same
// data folder.

#include <gtest/gtest.h>

#include <sys/wait.h>

#include <algorithm>
#include <array>
#include <cstdio>
#include <string>

#include "engine/files/Files.h"
#include "engine/files/TempFolder.h"
#include "game/app/MonsterRunApp.h"

namespace {

struct RunResult {
  int exitCode;
  std::string output;
};

// Runs the game and collects its standard output (and its error output when `withErrors`).
RunResult RunGame(const std::string& arguments, bool withErrors = false) {
  const std::string command =
      std::string(MONSTER_RUN_BINARY) + " --headless " + arguments + (withErrors ? " 2>&1" : " 2>/dev/null");
  RunResult result{-1, {}};
  FILE* pipe = popen(command.c_str(), "r");
  if (!pipe) return result;
  std::array<char, 512> buffer;
  while (fgets(buffer.data(), buffer.size(), pipe)) result.output += buffer.data();
  const int status = pclose(pipe);
  result.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  return result;
}

TEST(MonsterRunProcessTest, ProgressSurvivesARestart) {
  Engine::TempFolder data;
  const std::string folder = " --seed 5 --data-dir " + data.Path().string();
  RunResult first = RunGame("--levels 1" + folder);
  ASSERT_EQ(first.exitCode, 0) << first.output;
  EXPECT_NE(first.output.find("prepared: \"First steps\""), std::string::npos) << first.output;
  EXPECT_NE(first.output.find("level 1 finish reached"), std::string::npos) << first.output;
  EXPECT_NE(first.output.find("1 level prepared, 1 started, 1 finished, 1 ended"), std::string::npos) << first.output;
  EXPECT_EQ(Engine::Files::ReadAllText(data.Path() / "ZUT_MainDatas.data").value_or(""), R"({"LevelIndex":1})");

  // The resumed run goes on with the player's second level, by number and name.
  RunResult second = RunGame("--levels 1" + folder);
  ASSERT_EQ(second.exitCode, 0) << second.output;
  EXPECT_NE(second.output.find("level 2 prepared: \"Coins everywhere\""), std::string::npos) << second.output;
  EXPECT_NE(second.output.find("level 2 ended"), std::string::npos) << second.output;
  EXPECT_EQ(second.output.find("level 1 "), std::string::npos) << second.output;
  EXPECT_EQ(Engine::Files::ReadAllText(data.Path() / "ZUT_MainDatas.data").value_or(""), R"({"LevelIndex":2})");
}

// By default the terminal gets the level lines, one analytics line and the summary; the framework's
// tagged lines and the sender's warnings go to the log file, and with --verbose to the terminal too.
TEST(MonsterRunProcessTest, TheTerminalShowsTheLevelsAndTheLogFileHoldsEverything) {
  Engine::TempFolder data;
  const std::string folder = " --seed 5 --data-dir " + data.Path().string();
  RunResult quiet = RunGame("--levels 1" + folder, true);
  ASSERT_EQ(quiet.exitCode, 0) << quiet.output;
  const auto lines = std::count(quiet.output.begin(), quiet.output.end(), '\n');
  EXPECT_LE(lines, 12) << quiet.output;
  EXPECT_EQ(quiet.output.find("[ORV]"), std::string::npos) << quiet.output;
  EXPECT_EQ(quiet.output.find("warning:"), std::string::npos) << quiet.output;
  EXPECT_NE(quiet.output.find("\nanalytics: "), std::string::npos) << quiet.output;
  EXPECT_NE(quiet.output.find("full log: "), std::string::npos) << quiet.output;

  const std::string log = Engine::Files::ReadAllText(data.Path() / "monster-run.log").value_or("");
  for (const char* fragment : {"[ORV][DataManager] File saved at ", "[ORV][Session] ", "[ORV][GameCoordinator] application_start",
                               "level 1 ended", "analytics: ", "monster-run: 1 level prepared"})
    EXPECT_NE(log.find(fragment), std::string::npos) << fragment << "\n" << log;
  EXPECT_EQ(log.find("<color="), std::string::npos) << log;

  RunResult verbose = RunGame("--levels 1 --verbose" + folder, true);
  ASSERT_EQ(verbose.exitCode, 0) << verbose.output;
  EXPECT_NE(verbose.output.find("[ORV][DataManager] File saved at "), std::string::npos) << verbose.output;
  EXPECT_NE(verbose.output.find("level 2 ended"), std::string::npos) << verbose.output;
}

TEST(MonsterRunProcessTest, BadSettingsStopWithAMessageNamingTheField) {
  Engine::TempFolder data;
  const auto settings = data.Path() / "bad.json";
  Engine::Files::WriteAllTextAtomic(settings, R"({"nope": 1})");
  RunResult run = RunGame("--seconds 1 --data-dir " + data.Path().string() + " --config " + settings.string(), true);
  EXPECT_EQ(run.exitCode, 2) << run.output;
  EXPECT_NE(run.output.find("bad deployment settings"), std::string::npos) << run.output;
  EXPECT_NE(run.output.find("nope"), std::string::npos) << run.output;
}

}  // namespace

namespace {

using ORV::Kit::EventKit::EventSenderCounters;

struct AnalyticsCase {
  const char* name;
  EventSenderCounters counters;
  std::size_t waiting;
  const char* expected;
};

class AnalyticsSummaryTest : public ::testing::TestWithParam<AnalyticsCase> {};

// The line says what happened and how many events wait in the offline store now, never the
// counters' history ("2 returned to the store" of one event read as a contradiction).
TEST_P(AnalyticsSummaryTest, SaysWhereTheEventsAre) {
  const AnalyticsCase& c = GetParam();
  EXPECT_EQ(AnalyticsSummary(c.counters, "http://127.0.0.1:8765/ev", c.waiting), c.expected);
}

EventSenderCounters Counters(std::int64_t delivered, std::int64_t unanswered, std::int64_t refused = 0) {
  EventSenderCounters c;
  c.delivered = delivered;
  c.batchesUnanswered = unanswered;
  c.droppedRefused = refused;
  return c;
}

INSTANTIATE_TEST_SUITE_P(
    Runs, AnalyticsSummaryTest,
    ::testing::Values(
        AnalyticsCase{"NoCollector", Counters(0, 2), 1,
                      "analytics: no collector at http://127.0.0.1:8765/ev \u2014 1 event kept offline for the next run"},
        AnalyticsCase{"Delivered", Counters(3, 0), 0, "analytics: 3 events delivered to http://127.0.0.1:8765/ev"},
        AnalyticsCase{"DeliveredThenLost", Counters(1, 1), 2,
                      "analytics: 1 event delivered to http://127.0.0.1:8765/ev, 2 events waiting in the offline store"},
        AnalyticsCase{"NotSentYet", Counters(0, 0), 1, "analytics: 1 event waiting in the offline store for the next run"},
        AnalyticsCase{"Refused", Counters(0, 0, 2), 0, "analytics: nothing sent; 2 events refused by the collector"}),
    [](const ::testing::TestParamInfo<AnalyticsCase>& info) { return std::string(info.param.name); });

}  // namespace
