#include <gtest/gtest.h>

#include <memory>

#include "engine/device/AdvertisingIdSource.h"
#include "engine/testing/Simulation.h"

namespace Engine {
namespace {

TEST(AdvertisingIdSource, DesktopNeverAnswers) {
  DesktopAdvertisingIdSource desktop;
  int answers = 0;
  desktop.Request([&](const AdvertisingIdAnswer&) { ++answers; });
  desktop.Request([&](const AdvertisingIdAnswer&) { ++answers; });
  EXPECT_EQ(desktop.requestCount, 2);
  EXPECT_EQ(answers, 0);
}

TEST(AdvertisingIdSource, StandInAnswersLaterWithValueOrNull) {
  StandInAdvertisingIdSource standIn;
  std::vector<std::optional<std::string>> got;
  auto record = [&](const AdvertisingIdAnswer& answer) { got.push_back(answer.advertisingId); };
  standIn.Request(record);
  standIn.Request(record);
  EXPECT_TRUE(got.empty());
  EXPECT_EQ(standIn.pendingCount(), 2);

  // One answer goes to both waiting callbacks, and the return value is how many were served.
  EXPECT_EQ(standIn.Answer({"38400000-8cf0-11bd-b23e-10b96e40000d", true, ""}), 2);
  EXPECT_EQ(got, (std::vector<std::optional<std::string>>{"38400000-8cf0-11bd-b23e-10b96e40000d",
                                                          "38400000-8cf0-11bd-b23e-10b96e40000d"}));
  EXPECT_EQ(standIn.Answer({"late", true, ""}), 0);  // each request is answered once

  standIn.Request(record);
  standIn.Answer({std::nullopt, false, "limited"});
  ASSERT_EQ(got.size(), 3u);
  EXPECT_EQ(got[2], std::nullopt);

  standIn.SetAutomaticAnswer(AdvertisingIdAnswer{"auto", true, ""});
  // With an automatic answer set, the callback runs without a call to Answer. The request still
  // counts, which makes four in total: two, one and this one.
  standIn.Request(record);
  EXPECT_EQ(got.back(), "auto");
  EXPECT_EQ(standIn.requestCount(), 4);
}

TEST(AdvertisingIdSource, ARequestMadeInsideAnAnswerWaitsForTheNext) {
  StandInAdvertisingIdSource standIn;
  int answers = 0;
  // Spelled as std::function rather than auto because the lambda captures itself by reference in
  // order to ask again.
  std::function<void(const AdvertisingIdAnswer&)> again = [&](const AdvertisingIdAnswer&) {
    ++answers;
    if (answers == 1) standIn.Request(again);
  };
  standIn.Request(again);
  // Answer serves only what was waiting when it began. If it also served requests added during its
  // callbacks, it would return 2 here and leave nothing pending.
  EXPECT_EQ(standIn.Answer({"id", true, ""}), 1);
  EXPECT_EQ(answers, 1);
  EXPECT_EQ(standIn.pendingCount(), 1);
  standIn.Answer({"id", true, ""});
  EXPECT_EQ(answers, 2);
}

TEST(AdvertisingIdSource, PlatformIsTheDesktopUntilReplaced) {
  Testing::Simulation sim;
  EXPECT_NE(dynamic_cast<DesktopAdvertisingIdSource*>(&AdvertisingIdSource::Platform()), nullptr);
  auto standIn = std::make_shared<StandInAdvertisingIdSource>();
  auto previous = AdvertisingIdSource::SetPlatform(standIn);
  EXPECT_EQ(&AdvertisingIdSource::Platform(), standIn.get());
  // Null does not leave the platform without a source; it brings the desktop one back.
  AdvertisingIdSource::SetPlatform(nullptr);
  EXPECT_NE(dynamic_cast<DesktopAdvertisingIdSource*>(&AdvertisingIdSource::Platform()), nullptr);
  AdvertisingIdSource::SetPlatform(previous);
}

TEST(AdvertisingIdSource, EachRuntimeHasItsOwnPlatformSource) {
  auto standIn = std::make_shared<StandInAdvertisingIdSource>();
  {
    Testing::Simulation first;
    AdvertisingIdSource::SetPlatform(standIn);
    EXPECT_EQ(&AdvertisingIdSource::Platform(), standIn.get());
  }
  Testing::Simulation second;
  EXPECT_NE(dynamic_cast<DesktopAdvertisingIdSource*>(&AdvertisingIdSource::Platform()), nullptr);
}

}  // namespace
}  // namespace Engine
