// The kit-sample program as a tester runs it: headless, the scripted tester at work, the
// development endpoints at a loopback collector.

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>
#include <string>

#include "engine/files/Files.h"
#include "engine/files/TempFolder.h"
#include "tests/apps/event-collector/CollectorFixture.h"
#include "tests/samples/support/SampleProcessRules.h"
#include "tests/samples/support/SampleRun.h"

namespace {

using CollectorTests::Query;
using Rows = std::vector<std::vector<std::string>>;

// Starts the built kit-sample binary through the shell and judges it from outside, by its exit
// code, its printed lines and the rows a loopback collector wrote to its database. The good run
// needs the collector up first, because the settings file handed to the program is rewritten to
// the collector's address. The second test blocks the data folder, so the start-up itself raises.
// The suite at the end hands the same binary to the shared process cases, which bring their own
// settings and folders. Every run writes under a temporary folder.
TEST(KitSampleProcessTest, TheTestersEventsAndOnePingReachTheCollectorAndTheCountersArePrinted) {
  Engine::TempFolder folder;
  const auto db = folder / "collector.db";
  CollectorTests::RunningCollector collector(db);
  const auto settings = SampleTests::SettingsAt("kit-sample.json", collector.Base(), folder / "kit-sample.json");
  const auto run = SampleTests::RunProgram(std::string(KIT_SAMPLE_BINARY) + " --headless --data-dir " +
                                               (folder / "data").string() + " --config " + settings.string(),
                                           folder / "errors.txt");
  ASSERT_EQ(run.exitCode, 0) << run.output << run.errors;
  EXPECT_TRUE(run.Printed("events: 3 accepted, 3 delivered, 0 stored offline, 0 returned to the store, 0 dropped"))
      << run.output;
  EXPECT_TRUE(run.Printed("pings: 1 sent, stopped")) << run.output;
  EXPECT_TRUE(run.Printed("kit-sample: ")) << run.output;
  // These fragments are looked for in standard error, while the counters above are looked for in
  // what `Printed` reads. The id differs from run to run, so that fragment stops before it.
  for (const char* line : {"Screen ratio : ratio_16_9",
                           "installation id : ", "build Target Android market distribution Google running typeEditor"})
    EXPECT_NE(run.errors.find(line), std::string::npos) << line << "\n" << run.errors;

  // Events made within the same millisecond are put in order by `id`. An event without a tester
  // field gives NULL from json_extract, which is expected here as empty text.
  const Rows events = Query(db,
                            "SELECT event_type, value, json_extract(fields, '$.configs'), "
                            "json_extract(fields, '$.tester') FROM events ORDER BY local_ts_millis, id");
  const std::string configs =
      R"([{"key":"store_distribution","value":"google"},{"key":"mobile_services","value":"google"},)"
      R"({"key":"demoKey1","value":"demoValue1"},{"key":"demoKey2","value":"demoValue2"}])";
  // The purchase lies between two equal custom events, and the tester's "bot" is on the last one
  // alone.
  EXPECT_EQ(events, (Rows{{"custom_event", "hello from the kit sample", configs, ""},
                          {"inapp_purchased", "test_in_app_purchased", configs, ""},
                          {"custom_event", "hello from the kit sample", configs, "bot"}}));
  EXPECT_EQ(Query(db, "SELECT server_app_key, device_type, sdk_version FROM pings"),
            (Rows{{"learning_sampler", "android", "cpp-1.00.00"}}));
}

TEST(KitSampleProcessTest, AStartUpThatRaisesEndsTheRunWithAFailureAndTheReason) {
  Engine::TempFolder folder;
  // The data folder cannot be made: a regular file stands where its parent should be.
  Engine::Files::WriteAllTextAtomic(folder / "file", "");
  // A program that hung would be ended by `timeout` with status 124, which fails the check for 1
  // instead of blocking the test run.
  const auto run = SampleTests::RunProgram(
      "timeout 20 " + std::string(KIT_SAMPLE_BINARY) + " --headless --data-dir " + (folder / "file" / "data").string(),
      folder / "errors.txt");
  // Status 1 is a failed start-up; the shared cases expect 2 for bad settings, so the two can be
  // told apart.
  EXPECT_EQ(run.exitCode, 1) << run.output << run.errors;
  EXPECT_NE(run.errors.find("cannot create folder"), std::string::npos) << run.errors;
  EXPECT_NE(run.errors.find("kit-sample: the kit could not be wired"), std::string::npos) << run.errors;
}

}  // namespace

namespace SampleTests {
// The settings text has a short XAppKey and no AttributionDevKey, and the missing field is the one
// the message must name. The word "short" is the key value that must not appear in the errors.
INSTANTIATE_TEST_SUITE_P(KitSample, SampleProcess,
                         ::testing::Values(SampleProgram{"kit-sample", KIT_SAMPLE_BINARY, R"({"XAppKey": "short"})",
                                                         "bad kit sample settings: {file}: AttributionDevKey: missing",
                                                         "short", " (headless)\n"}),
                         SampleProgramName);
}  // namespace SampleTests
