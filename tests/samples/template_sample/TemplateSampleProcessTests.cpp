// The template-sample program as a tester runs it: headless, the bot playing, the development
// endpoints at a loopback collector.

#include <gtest/gtest.h>

#include <string>

#include "engine/files/Files.h"
#include "engine/files/TempFolder.h"
#include "tests/apps/event-collector/CollectorFixture.h"
#include "tests/samples/support/SampleProcessRules.h"
#include "tests/samples/support/SampleRun.h"

namespace {

using CollectorTests::Query;
using Rows = std::vector<std::vector<std::string>>;

// Checks one run from three sides: the lines the program prints, the rows the collector stored and
// the save file left in the data folder.
TEST(TemplateSampleProcessTest, TheBotsLevelsReachTheCollectorAsStartAndEndEventsAndTheCountersAreSaved) {
  Engine::TempFolder folder;
  const auto db = folder / "collector.db";
  // The collector has to be running before the settings are written, since its address goes into
  // them.
  CollectorTests::RunningCollector collector(db);
  const auto settings = SampleTests::SettingsAt("deployment.json", collector.Base(), folder / "deployment.json");
  const auto data = folder / "data";
  const auto run =
      SampleTests::RunProgram(std::string(TEMPLATE_SAMPLE_BINARY) + " --headless --levels 4 --seed 3 --data-dir " +
                                  data.string() + " --config " + settings.string(),
                              folder / "errors.txt");
  ASSERT_EQ(run.exitCode, 0) << run.output << run.errors;
  // The bot's plan: win, lose (the wrong cube first), win, win.
  EXPECT_TRUE(
      run.Printed("level 1 won: coordinator StartLevel(0) then EndLevel(0, Win); taps 4, progression 1.00; "
                  "level counter 1, currency 4"))
      << run.output;
  // The printed level number counts plays from 1, while the id given to the coordinator counts
  // from 0 and moves on only after a win. The loss in play 2 therefore leaves the counter at 1 and
  // the currency at 4, and one tap instead of four shows as progression 0.25.
  EXPECT_TRUE(
      run.Printed("level 2 lost: coordinator StartLevel(1) then EndLevel(1, Lose); taps 1, progression 0.25; "
                  "level counter 1, currency 4"))
      << run.output;
  // Play 3 repeats id 1, the level just lost.
  EXPECT_TRUE(run.Printed("level 3 won: coordinator StartLevel(1) then EndLevel(1, Win)")) << run.output;
  // Each win adds 4 to the currency and 1 to the counter, so three wins out of four plays end at
  // 12 and 3.
  EXPECT_TRUE(
      run.Printed("level 4 won: coordinator StartLevel(2) then EndLevel(2, Win); taps 4, progression 1.00; "
                  "level counter 3, currency 12"))
      << run.output;
  // Nine events are one application_start plus a start and an end for each of the four levels.
  EXPECT_TRUE(run.Printed("events: 9 accepted, 9 delivered")) << run.output;
  EXPECT_TRUE(run.Printed("analytics: 9 events delivered to " + collector.Base() + "/ev")) << run.output;
  EXPECT_TRUE(run.Printed("template-sample: 4 levels played, 3 won, 1 lost")) << run.output;

  // Events can share a millisecond, so the id breaks ties and keeps the order fixed. A field that
  // an event lacks is NULL in SQL and appears here as an empty string, while JSON true and false
  // come back as 1 and 0.
  EXPECT_EQ(Query(db,
                  "SELECT event_type, json_extract(value, '$.levelId'), json_extract(value, '$.win') FROM events ORDER "
                  "BY local_ts_millis, id"),
            (Rows{{"application_start", "", ""},
                  {"start_level", "0", ""},
                  {"end_level", "0", "1"},
                  {"start_level", "1", ""},
                  {"end_level", "1", "0"},
                  {"start_level", "1", ""},
                  {"end_level", "1", "1"},
                  {"start_level", "2", ""},
                  {"end_level", "2", "1"}}));
  // The whole text is compared, so an added key or changed spacing fails too. A missing file reads
  // as empty text and fails the comparison instead of crashing the test.
  EXPECT_EQ(Engine::Files::ReadAllText(data / "proto_demo_data.data").value_or(""),
            R"({"Currency_demo_currency_value":12,"Level_demo_level_level":3})");
  EXPECT_FALSE(Query(db, "SELECT COUNT(*) FROM pings").empty());
}

// The bot loses its second level at 3.8 s; its window would close at about 4.5 s. A level counts
// when it ends, so a run stopped in between says it lost one. The framework's lines go to the log
// file only, unless --verbose.
TEST(TemplateSampleProcessTest, ALevelLostAsTheRunStopsCountsAsLostAndTheFrameworkLinesStayInTheLogFile) {
  Engine::TempFolder folder;
  CollectorTests::RunningCollector collector(folder / "collector.db");
  const auto settings = SampleTests::SettingsAt("deployment.json", collector.Base(), folder / "deployment.json");
  const auto data = folder / "data";
  const std::string command = std::string(TEMPLATE_SAMPLE_BINARY) + " --headless --seconds 4.2 --seed 3 --data-dir " +
                              data.string() + " --config " + settings.string();
  // The same command serves both runs; the second only adds --verbose.
  const auto quiet = SampleTests::RunProgram(command, folder / "errors.txt");
  ASSERT_EQ(quiet.exitCode, 0) << quiet.output << quiet.errors;
  EXPECT_TRUE(quiet.Printed("template-sample: 2 levels played, 1 won, 1 lost")) << quiet.output;
  EXPECT_TRUE(quiet.Printed("full log: " + (data / "template-sample.log").string())) << quiet.output;
  // Framework lines must be missing from both streams: standard output is searched for their tag,
  // and the error stream has to be completely empty.
  EXPECT_EQ(quiet.output.find("[ORV]"), std::string::npos) << quiet.output;
  EXPECT_EQ(quiet.errors, "");
  // Read before the verbose run, which uses the same data folder, so whatever is found here was
  // logged by the quiet run.
  const std::string log = Engine::Files::ReadAllText(data / "template-sample.log").value_or("");
  // The second level played has id 1, because ids start at 0.
  EXPECT_NE(log.find("[ORV][GameCoordinator] end_level = app_key : prototype_template, levelId : 1, win : False"),
            std::string::npos)
      << log;
  EXPECT_NE(log.find("template-sample: 2 levels played, 1 won, 1 lost"), std::string::npos) << log;

  // This run starts in a data folder the first one has already used, so only the exit code and the
  // framework line on the error stream are checked, not the level counts.
  const auto verbose = SampleTests::RunProgram(command + " --verbose", folder / "errors.txt");
  ASSERT_EQ(verbose.exitCode, 0) << verbose.output << verbose.errors;
  EXPECT_NE(verbose.errors.find("[ORV][GameCoordinator] end_level"), std::string::npos) << verbose.errors;
}

TEST(TemplateSampleProcessTest, AStartUpThatRaisesEndsTheRunWithAFailureAndTheReason) {
  // A path that leads through a regular file cannot be created by root either, whereas a folder
  // without write permission would not stop root.
  Engine::TempFolder folder;
  // The data folder cannot be made: a regular file stands where its parent should be.
  Engine::Files::WriteAllTextAtomic(folder / "file", "");
  // Tries the failure both without a level limit and with one. A run that keeps going after the
  // failed start is ended by `timeout` after 20 seconds, which then reports 124 rather than the
  // expected 1.
  for (const char* levels : {"", " --levels 1"}) {
    const auto run = SampleTests::RunProgram("timeout 20 " + std::string(TEMPLATE_SAMPLE_BINARY) + " --headless" +
                                                 levels + " --data-dir " + (folder / "file" / "data").string(),
                                             folder / "errors.txt");
    EXPECT_EQ(run.exitCode, 1) << levels << run.output << run.errors;
    // Its last line: the reason and what to do, and no exception dump from the loop before it.
    EXPECT_TRUE(run.errors.ends_with(
        "template-sample: the framework did not start: cannot create folder \"" + (folder / "file" / "data").string() +
        "\": Not a directory; give the program a data folder it can write (--data-dir DIR)\n"))
        << levels << run.errors;
    // The check above covers only the end of the error text, so the dump is searched for in all of
    // it.
    EXPECT_EQ(run.errors.find("Exception in"), std::string::npos) << run.errors;
  }
}

}  // namespace

namespace SampleTests {
// Googletest needs the instantiation in the same namespace as the suite, hence the separate block.
// The settings pair a known field with an unknown one; the expected message names the unknown
// field, and that field's value is passed separately.
INSTANTIATE_TEST_SUITE_P(TemplateSample, SampleProcess,
                         ::testing::Values(SampleProgram{
                             "template-sample", TEMPLATE_SAMPLE_BINARY,
                             R"({"XAppID": "games_prototypes", "nope": "S3CRET"})",
                             "bad deployment settings: {file}: nope: unknown field (known: AttributionDevKey, XAppID,",
                             "S3CRET", "template-sample: 4 levels played"}),
                         SampleProgramName);
}  // namespace SampleTests
