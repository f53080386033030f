#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/device/AdvertisingIdSource.h"
#include "kit/event/AdvertisingIdUtils.h"

namespace {

using ORV::Kit::EventKit::AdvertisingIdUtils;

class AdvertisingIdUtilsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    AdvertisingIdUtils::ResetCache();
    previous = Engine::AdvertisingIdSource::SetPlatform(source);
  }
  void TearDown() override {
    Engine::AdvertisingIdSource::SetPlatform(previous);
    AdvertisingIdUtils::ResetCache();
  }
  std::shared_ptr<Engine::StandInAdvertisingIdSource> source = std::make_shared<Engine::StandInAdvertisingIdSource>();
  std::shared_ptr<Engine::AdvertisingIdSource> previous;
  std::vector<std::optional<std::string>> received;
  AdvertisingIdUtils::Callback Record() {
    return [this](const std::optional<std::string>& id) { received.push_back(id); };
  }
};

TEST_F(AdvertisingIdUtilsTest, CachesTheFirstIdentifierAndServesLaterCallersAtOnce) {
  AdvertisingIdUtils::GetAsyncAdvertisingId(Record());
  AdvertisingIdUtils::GetAsyncAdvertisingId(Record());  // arrives before any answer: asks again
  EXPECT_EQ(source->pendingCount(), 2);
  EXPECT_TRUE(received.empty());

  source->Answer({"38400000-8cf0-11bd-b23e-10b96e40000d", true, ""});
  ASSERT_EQ(received.size(), 2u);
  EXPECT_EQ(received[0], "38400000-8cf0-11bd-b23e-10b96e40000d");

  AdvertisingIdUtils::GetAsyncAdvertisingId(Record());
  ASSERT_EQ(received.size(), 3u);  // synchronously, from the cache
  EXPECT_EQ(received[2], "38400000-8cf0-11bd-b23e-10b96e40000d");
  EXPECT_EQ(source->requestCount(), 2);
}

TEST_F(AdvertisingIdUtilsTest, ANullAnswerIsDeliveredAndNotCached) {
  AdvertisingIdUtils::GetAsyncAdvertisingId(Record());
  source->Answer({std::nullopt, false, "no id"});
  ASSERT_EQ(received.size(), 1u);
  EXPECT_EQ(received[0], std::nullopt);
  AdvertisingIdUtils::GetAsyncAdvertisingId(Record());
  EXPECT_EQ(source->requestCount(), 2);
  EXPECT_EQ(received.size(), 1u);  // a desktop-like platform never answers the second one
}

}  // namespace
