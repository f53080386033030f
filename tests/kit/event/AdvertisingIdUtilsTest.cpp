#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/core/Connection.h"
#include "engine/device/AdvertisingIdSource.h"
#include "engine/testing/Simulation.h"
#include "kit/event/AdvertisingIdUtils.h"

namespace {

using ORV::Kit::EventKit::AdvertisingIdUtils;

// The simulation's runtime holds the platform source and the cache: each test starts with neither.
class AdvertisingIdUtilsTest : public ::testing::Test {
 protected:
  void SetUp() override { Engine::AdvertisingIdSource::SetPlatform(source); }
  AdvertisingIdUtils::Callback Record() {
    return [this](const std::optional<std::string>& id) { received.push_back(id); };
  }
  // The returned connection must be kept: a ScopedConnection disconnects when destroyed, so
  // dropping it here would silence the callback before the answer arrives.
  void Ask() { connections.push_back(AdvertisingIdUtils::GetAsyncAdvertisingId(Record())); }

  Engine::Testing::Simulation sim;
  std::shared_ptr<Engine::StandInAdvertisingIdSource> source = std::make_shared<Engine::StandInAdvertisingIdSource>();
  std::vector<std::optional<std::string>> received;
  // Declared last and therefore destroyed first, so the callbacks are disconnected while the list
  // they write to still exists.
  std::vector<Engine::ScopedConnection> connections;
};

TEST_F(AdvertisingIdUtilsTest, CachesTheFirstIdentifierAndServesLaterCallersAtOnce) {
  Ask();
  Ask();  // arrives before any answer: asks again
  EXPECT_EQ(source->pendingCount(), 2);
  EXPECT_TRUE(received.empty());

  // One answer completes both pending requests, so both callers receive it.
  source->Answer({"38400000-8cf0-11bd-b23e-10b96e40000d", true, ""});
  ASSERT_EQ(received.size(), 2u);
  EXPECT_EQ(received[0], "38400000-8cf0-11bd-b23e-10b96e40000d");

  Ask();
  ASSERT_EQ(received.size(), 3u);  // synchronously, from the cache
  EXPECT_EQ(received[2], "38400000-8cf0-11bd-b23e-10b96e40000d");
  EXPECT_EQ(source->requestCount(), 2);
}

TEST_F(AdvertisingIdUtilsTest, ANullAnswerIsDeliveredAndNotCached) {
  Ask();
  source->Answer({std::nullopt, false, "no id"});
  ASSERT_EQ(received.size(), 1u);
  EXPECT_EQ(received[0], std::nullopt);
  Ask();
  // The second request reaching the source proves that the null answer was not cached.
  EXPECT_EQ(source->requestCount(), 2);
  EXPECT_EQ(received.size(), 1u);  // a desktop-like platform never answers the second one
}

TEST_F(AdvertisingIdUtilsTest, ACallerWhoseConnectionEndedIsNotCalledButTheAnswerIsStillCached) {
  { Engine::ScopedConnection gone = AdvertisingIdUtils::GetAsyncAdvertisingId(Record()); }
  Ask();
  source->Answer({"abc", true, ""});
  // A single entry means that only the second caller was reached; the first connection ended at
  // its closing brace.
  EXPECT_EQ(received, (std::vector<std::optional<std::string>>{"abc"}));
  EXPECT_EQ(AdvertisingIdUtils::CachedAdvertisingId(), "abc");
}

TEST(AdvertisingIdRuntimeTest, EachSimulationHasItsOwnSourceAndCache) {
  auto firstSource = std::make_shared<Engine::StandInAdvertisingIdSource>();
  // With an automatic answer the callback runs inside the request call, so the result can be
  // checked on the very next line.
  firstSource->SetAutomaticAnswer(Engine::AdvertisingIdAnswer{.advertisingId = "first"});
  {
    Engine::Testing::Simulation first;
    Engine::AdvertisingIdSource::SetPlatform(firstSource);
    std::optional<std::string> seen;
    Engine::ScopedConnection c =
        AdvertisingIdUtils::GetAsyncAdvertisingId([&](const std::optional<std::string>& id) { seen = id; });
    EXPECT_EQ(seen, "first");
    EXPECT_EQ(AdvertisingIdUtils::CachedAdvertisingId(), "first");
  }
  // Created only after the first simulation has been destroyed at the end of its block.
  Engine::Testing::Simulation second;
  EXPECT_EQ(AdvertisingIdUtils::CachedAdvertisingId(), std::nullopt);
  bool called = false;
  Engine::ScopedConnection c =
      AdvertisingIdUtils::GetAsyncAdvertisingId([&](const std::optional<std::string>&) { called = true; });
  EXPECT_FALSE(called);  // the desktop's source, not the first simulation's stand-in
  EXPECT_EQ(firstSource->requestCount(), 1);
}

}  // namespace
