/*
 * Checks that calls on the attribution SDK are recorded both in memory and as one JSON object per
 * line in the data folder, with the key masked in each place. Every test that records creates a
 * Simulation first, since the data folder and the log it inspects come from there. The recorder is
 * also tested alone for masking, escaping and a failed write.
 */
#include <gtest/gtest.h>

#include <string>
#include <tuple>

#include "engine/files/Files.h"
#include "engine/sdk/AttributionSdk.h"
#include "engine/sdk/SdkCallRecorder.h"
#include "engine/testing/Simulation.h"

namespace {

using Engine::Sdk::AttributionSdk;
using Engine::Sdk::SdkCallRecorder;

// The masked expectations below end in this key's last four characters, so a change to its ending
// must be made there too.
constexpr const char* kDevKey = "AbCdEfGhIjKlMnOpQrSt9z";

TEST(AttributionSdk, RecordsCallsInOrderToTheJsonLinesFileWithTheKeyMasked) {
  Engine::Testing::Simulation sim;
  AttributionSdk sdk;
  // Called before Initialize and still expected as the first line, so recording does not wait for
  // initialisation.
  sdk.SetDebugLog(false);
  sdk.Initialize(kDevKey, "");
  sdk.SetCustomerUserId("3f2b8c1e-9a4d-4f7e-b0c2-5d6e7f8a9b0c");
  sdk.Start();

  const auto text = Engine::Files::ReadAllText(sim.dataFolder() / "sdk-calls.jsonl");
  ASSERT_TRUE(text.has_value());
  EXPECT_EQ(*text,
            "{\"sdk\":\"attribution\",\"call\":\"SetDebugLog\",\"enabled\":\"false\"}\n"
            "{\"sdk\":\"attribution\",\"call\":\"Initialize\",\"devKey\":\"***St9z\",\"appId\":\"\"}\n"
            "{\"sdk\":\"attribution\",\"call\":\"SetCustomerUserId\",\"customerUserId\":"
            "\"3f2b8c1e-9a4d-4f7e-b0c2-5d6e7f8a9b0c\"}\n"
            "{\"sdk\":\"attribution\",\"call\":\"Start\",\"initialized\":\"true\"}\n");
  ASSERT_EQ(sdk.recorder().calls().size(), 4u);
  // The copy kept in memory is masked as well, not just the text written to the file.
  EXPECT_EQ(sdk.recorder().CallsNamed("Initialize").at(0).arguments.at(0).second, "***St9z");
  // The key never reaches the log either.
  for (const auto& line : sim.log().lines) EXPECT_EQ(line.text.find(kDevKey), std::string::npos) << line.text;
  EXPECT_TRUE(sim.log().Contains("***St9z"));
}

TEST(AttributionSdk, AnswersADeviceIdOnlyOnceStartedAndGivenOne) {
  Engine::Testing::Simulation sim;
  AttributionSdk sdk;
  sdk.SetDeviceId("1700000000000-123");
  sdk.Start();  // before Initialize: ignored
  EXPECT_FALSE(sdk.started());
  // The id was given, but the ignored Start leaves the SDK not started, so the answer is empty.
  // The id itself is kept and comes back after the valid Start below.
  EXPECT_EQ(sdk.GetDeviceId(), "");
  sdk.Initialize(kDevKey, "");
  sdk.Start();
  EXPECT_EQ(sdk.GetDeviceId(), "1700000000000-123");

  AttributionSdk desktop;
  desktop.Initialize(kDevKey, "");
  desktop.Start();
  EXPECT_EQ(desktop.GetDeviceId(), "");
}

TEST(SdkCallRecorder, MasksSecretsToTheirLastFourCharacters) {
  // Only secrets longer than four characters show their ending: "12345" keeps "2345", while "1234"
  // would be revealed whole and so becomes just the stars.
  const std::tuple<std::string, std::string> cases[] = {
      {kDevKey, "***St9z"}, {"12345", "***2345"}, {"1234", "***"}, {"ab", "***"}, {"", "***"}};
  for (const auto& [secret, masked] : cases) EXPECT_EQ(SdkCallRecorder::MaskSecret(secret), masked) << secret;
}

TEST(SdkCallRecorder, EscapesArgumentsAndSurvivesAnUnwritableFolder) {
  Engine::Testing::Simulation sim;
  SdkCallRecorder recorder("social");
  recorder.Record("Initialize", {{"name", "quote \" and\nline"}});
  // In the raw literal the quote and the newline are each a backslash plus a character, so an
  // argument holding a newline still fits on one line of the file.
  EXPECT_EQ(SdkCallRecorder::ToJsonLine(recorder.calls().at(0)),
            R"({"sdk":"social","call":"Initialize","name":"quote \" and\nline"})");

  // The calls file is a folder: appending fails, the call is still kept and a warning is logged.
  std::filesystem::remove(sim.dataFolder() / "sdk-calls.jsonl");
  // A directory cannot be created where a file stands, hence the removal just before.
  std::filesystem::create_directory(sim.dataFolder() / "sdk-calls.jsonl");
  recorder.Record("Start");
  EXPECT_EQ(recorder.calls().size(), 2u);
  EXPECT_TRUE(sim.log().Contains("cannot record Start"));
}

}  // namespace
