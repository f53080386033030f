/*
 * Checks that separate SDK objects append to one JSON-lines file in the order they are called,
 * while each keeps its own calls in its recorder. The first test takes both SDKs from the
 * simulation's runtime and compares the whole file. The others cover a failed write and the text
 * given for progression statuses.
 */
#include <gtest/gtest.h>

#include <string>

#include "engine/files/Files.h"
#include "engine/sdk/AttributionSdk.h"
#include "engine/sdk/GameAnalyticsSdk.h"
#include "engine/sdk/SocialSdk.h"
#include "engine/testing/Simulation.h"

namespace {

using Engine::Sdk::GameAnalyticsSdk;
using Engine::Sdk::ProgressionStatus;
using Engine::Sdk::SocialSdk;

TEST(StandInSdks, SocialAndAnalyticsCallsJoinTheSharedJsonLinesFileInCallOrder) {
  Engine::Testing::Simulation sim;
  // Both services are held by reference, so the recorder read at the end is that of the same
  // object that was called.
  auto& social = sim.runtime().Service<SocialSdk>();
  auto& analytics = sim.runtime().Service<GameAnalyticsSdk>();
  social.Initialize();
  analytics.Initialize();
  analytics.AddProgressionEvent(ProgressionStatus::Start, "Level_00003");
  analytics.AddProgressionEvent(ProgressionStatus::Complete, "Level_00003");
  analytics.AddProgressionEvent(ProgressionStatus::Fail, "Level_123456");
  analytics.AddProgressionEvent(ProgressionStatus::Undefined, "Level_00000");

  EXPECT_TRUE(social.initialized());
  EXPECT_TRUE(analytics.initialized());
  const auto text = Engine::Files::ReadAllText(sim.dataFolder() / "sdk-calls.jsonl");
  ASSERT_TRUE(text.has_value());
  // Whole-file equality pins the order across both SDKs, the order of fields within a line, and
  // the absence of extra lines.
  EXPECT_EQ(*text,
            "{\"sdk\":\"social\",\"call\":\"Initialize\",\"callbacks\":\"none\"}\n"
            "{\"sdk\":\"analytics\",\"call\":\"Initialize\"}\n"
            "{\"sdk\":\"analytics\",\"call\":\"AddProgressionEvent\",\"status\":\"Start\",\"progression\":"
            "\"Level_00003\"}\n"
            "{\"sdk\":\"analytics\",\"call\":\"AddProgressionEvent\",\"status\":\"Complete\",\"progression\":"
            "\"Level_00003\"}\n"
            "{\"sdk\":\"analytics\",\"call\":\"AddProgressionEvent\",\"status\":\"Fail\",\"progression\":"
            "\"Level_123456\"}\n"
            "{\"sdk\":\"analytics\",\"call\":\"AddProgressionEvent\",\"status\":\"Undefined\",\"progression\":"
            "\"Level_00000\"}\n");
  // Filtering by name drops the Initialize call and keeps call order, so index 2 is the third
  // progression event, the failed one. Argument 0 is the status and its second member the value.
  const auto events = analytics.recorder().CallsNamed("AddProgressionEvent");
  ASSERT_EQ(events.size(), 4u);
  EXPECT_EQ(events[2].arguments.at(0).second, "Fail");
}

TEST(StandInSdks, AnUnwritableCallsFileCostsAWarningNotTheCall) {
  Engine::Testing::Simulation sim;
  // A folder where the file should be: appending fails.
  std::filesystem::create_directory(sim.dataFolder() / "sdk-calls.jsonl");
  // No removal is needed before creating the folder above, because nothing has been recorded yet.
  // The event is also kept although Initialize was never called.
  GameAnalyticsSdk analytics;
  analytics.AddProgressionEvent(ProgressionStatus::Start, "Level_00001");
  EXPECT_EQ(analytics.recorder().calls().size(), 1u);
  EXPECT_TRUE(sim.log().Contains("cannot record AddProgressionEvent"));
}

TEST(StandInSdks, ProgressionStatusNames) {
  EXPECT_STREQ(ToString(ProgressionStatus::Undefined), "Undefined");
  // A value outside the named statuses, such as 9, must still give printable text. EXPECT_STREQ
  // compares the characters, where EXPECT_EQ on C strings would compare addresses.
  EXPECT_STREQ(ToString(static_cast<ProgressionStatus>(9)), "Unknown");
}

}  // namespace
