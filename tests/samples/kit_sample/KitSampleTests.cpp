// The kit's sample screens wired by hand in a headless simulation, against a loopback collector:
// configuration fields on every event, tester interceptors, pings started and stopped, and the base
// kit's prints.

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>
#include <string>

#include "engine/files/Files.h"
#include "engine/files/TempFolder.h"
#include "engine/http/Reachability.h"
#include "engine/testing/Simulation.h"
#include "kit/base/market/InstallationIdProvider.h"
#include "kit/event/EventSender.h"
#include "kit/event/sessions/SessionPingerImpl.h"
#include "samples/kit_sample/BaseKitExemple.h"
#include "samples/kit_sample/CustomInterceptor.h"
#include "samples/kit_sample/DemoConfigAdditionalDataProvider.h"
#include "samples/kit_sample/EventDemoScreen.h"
#include "samples/kit_sample/EventGraph.h"
#include "samples/kit_sample/KitSampleScene.h"
#include "samples/kit_sample/KitSampleSettings.h"
#include "tests/apps/event-collector/CollectorFixture.h"
#include "tests/samples/support/SampleRun.h"
#include "tests/support/MessageOf.h"

namespace {

using namespace ORV::Kit::EventKit::Demo;
using CollectorTests::Query;
using ORV::Kit::EventKit::EventSender;
using Rows = std::vector<std::vector<std::string>>;

// Drives the sample's screens inside a headless simulation, with real HTTP to a loopback
// collector, and checks both the sender's own counters and the rows that arrive. The fixture
// builds the scene from the committed settings pointed at the collector; tests then type into
// fields and press buttons, and advance simulated time until the sender is idle. Because arrival
// takes time, a row is waited for, whereas counters can be read right after a press. The settings
// tests need no scene: they damage one field of the committed file and read the refusal.
const std::string kConfigs =
    R"([{"key":"store_distribution","value":"google"},{"key":"mobile_services","value":"google"},)"
    R"({"key":"demoKey1","value":"demoValue1"},{"key":"demoKey2","value":"demoValue2"}])";

// Works in memory from the committed file, with its local address replaced by `base`, so the tests
// use the settings that are shipped and write no copy. The name passed to `Parse` is a label for
// its messages.
KitSampleSettings SettingsAt(const std::string& base) {
  const auto text = Engine::Files::ReadAllText(std::filesystem::path(ORV_SOURCE_DIR) / "config" / "kit-sample.json");
  return KitSampleSettings::Parse(SampleTests::PointedAt(text.value_or(""), base), "kit-sample.json");
}

class KitSampleTest : public ::testing::Test {
 protected:
  // The collector, a member, is already running here, so its address is known before the scene is
  // built.
  void SetUp() override { parts = BuildKitSampleScene(sim.scene(), SettingsAt(collector.Base())); }

  EventSender& sender() { return *parts.graph->Sender(); }
  EventDemoScreen& screen() { return *parts.screen; }
  void Type(const Engine::Ref<Engine::InputField>& field, const std::string& text) { field->SetText(text); }
  /// Sends a custom event and expects the sender to refuse it with `message`.
  void ExpectCustomEventFails(const std::string& message) {
    // An exception of another type is not caught and fails the test, so both the kind of refusal
    // and its exact text are held.
    try {
      screen().OnSendCustomEventClicked();
      ADD_FAILURE() << "the event was accepted";
    } catch (const std::invalid_argument& e) {
      EXPECT_EQ(std::string(e.what()), message);
    }
  }
  /// Runs until the collector holds `count` events (and the sender has nothing left to send).
  bool RunUntilCollected(int count) {
    // The database is queried once the sender holds nothing waiting or in flight, as the
    // conditions are tested from left to right. The count must match exactly, so an event
    // delivered twice makes the wait run out and return false.
    return sim.RunUntil(
        [&] {
          return sender().PendingCount() == 0 && sender().InFlightCount() == 0 &&
                 Query(db, "SELECT COUNT(*) FROM events") == Rows{{std::to_string(count)}};
        },
        600);
  }

  // Declaration order matters: the collector needs `db`, which needs `folder`. Destruction runs
  // the other way, so the scene's parts and the simulation go before the collector, and the folder
  // goes last.
  Engine::TempFolder folder;
  std::filesystem::path db = folder / "collector.db";
  CollectorTests::RunningCollector collector{db};
  Engine::Testing::Simulation sim;
  Engine::ScopedReachabilityOverride online{true};
  KitSampleParts parts;
};

TEST_F(KitSampleTest, EveryEventCarriesTheStoreEntriesThenTheTwoDemoEntriesInConfigs) {
  Type(screen()._inputEventType, "custom_event");
  Type(screen()._inputValue, "hello");
  screen().OnSendCustomEventClicked();
  screen().OnSendInAppPurchasedEventButtonClicked();
  // The interceptor is added after two events have been sent, so the third alone may carry the
  // tester's key.
  Type(screen()._inputInterceptorKey, "tester");
  Type(screen()._inputInterceptorValue, "alice");
  screen().OnAddInterceptorClicked();
  screen().OnSendCustomEventClicked();
  ASSERT_TRUE(RunUntilCollected(3));
  const Rows rows =
      Query(db, "SELECT event_type, value, fields, app_key_hint FROM events ORDER BY local_ts_millis, id");
  ASSERT_EQ(rows.size(), 3u);
  EXPECT_EQ(rows[0][0], "custom_event");
  EXPECT_EQ(rows[0][1], "hello");
  EXPECT_EQ(rows[1][0], "inapp_purchased");
  EXPECT_EQ(rows[1][1], "test_in_app_purchased");
  EXPECT_EQ(rows[2][0], "custom_event");
  for (const auto& row : rows) {
    const auto fields = nlohmann::ordered_json::parse(row[2]);
    ASSERT_TRUE(fields.contains("configs")) << row[2];
    EXPECT_EQ(fields["configs"].get<std::string>(), kConfigs) << row[0];
    // Compares addresses, which works because the loop binds each row by reference: true for the
    // third row and false for the other two.
    EXPECT_EQ(fields.contains("tester"), &row == &rows[2]) << row[2];
    // The key has 64 characters, so `substr(60)` leaves the last four: the collector keeps a hint
    // and not the key.
    EXPECT_EQ(row[3], "***" + parts.graph->settings.XAppKey.substr(60));
  }
  EXPECT_EQ(nlohmann::ordered_json::parse(rows[2][2])["tester"], "alice");
  // The fields after the common ones: the configuration first, the tester's key after it.
  const auto last = nlohmann::ordered_json::parse(rows[2][2]);
  // `ordered_json` keeps the order in which the keys stand in the text; plain `json` would sort
  // them and hide a wrong order.
  std::vector<std::string> keys;
  for (const auto& [key, value] : last.items()) keys.push_back(key);
  // Must stop the test here: with fewer than two keys the unsigned `size() - 2` below would wrap
  // round.
  ASSERT_GE(keys.size(), 2u);
  EXPECT_EQ(keys[keys.size() - 2], "configs");
  EXPECT_EQ(keys.back(), "tester");
}

TEST_F(KitSampleTest, TheDemoProviderGivesItsTwoEntriesInOrder) {
  DemoConfigAdditionalDataProvider provider;
  EXPECT_EQ(provider.GetAppConfigs(),
            (std::vector<ORV::Kit::EventKit::AppConfig>{{{"key", "demoKey1"}, {"value", "demoValue1"}},
                                                        {{"key", "demoKey2"}, {"value", "demoValue2"}}}));
}

// One sequence of interceptor keys and the key the refusal must name. With "a", "tester", "tester"
// the first two go in and the third clashes, so the message names "tester".
struct InterceptorCase {
  const char* name;
  std::vector<const char*> keys;  // interceptor keys added by the tester, in order
  const char* failingKey;
};

class KitSampleInterceptorTest : public KitSampleTest, public ::testing::WithParamInterface<InterceptorCase> {};

TEST_P(KitSampleInterceptorTest, AKeyTheEventAlreadyHasMakesEveryLaterEventFailAndNoneIsSent) {
  // Adding a clashing key raises nothing by itself; the clash shows when an event is sent and the
  // interceptors put their keys on it.
  for (const char* key : GetParam().keys) {
    Type(screen()._inputInterceptorKey, key);
    Type(screen()._inputInterceptorValue, "v");
    screen().OnAddInterceptorClicked();
  }
  Type(screen()._inputEventType, "custom_event");
  Type(screen()._inputValue, "hello");
  const std::string message = std::string("Key already put: ") + GetParam().failingKey;
  ExpectCustomEventFails(message);
  // Sent a second time because the interceptors stay in place: the refusal must not wear off after
  // the first event.
  ExpectCustomEventFails(message);
  try {
    screen().OnSendInAppPurchasedEventButtonClicked();
    ADD_FAILURE() << "the in-app purchase was accepted";
  } catch (const std::invalid_argument& e) {
    EXPECT_EQ(std::string(e.what()), message);
  }
  // Two custom events and one purchase make three drops, and a refused event must not be left
  // waiting in the sender.
  EXPECT_EQ(sender().counters().droppedInterceptorError, 3);
  EXPECT_EQ(sender().PendingCount(), 0u);
  // Gives the sender simulated time in which a wrongly kept event could still reach the collector,
  // so the zero below means something.
  sim.RunSeconds(2.5);
  EXPECT_EQ(Query(db, "SELECT COUNT(*) FROM events"), (Rows{{"0"}}));
}

INSTANTIATE_TEST_SUITE_P(Keys, KitSampleInterceptorTest,
                         ::testing::Values(InterceptorCase{"SameKeyTwice", {"tester", "tester"}, "tester"},
                                           InterceptorCase{"TheConfigsKey", {"configs"}, "configs"},
                                           InterceptorCase{
                                               "SameKeyTwiceAfterAnother", {"a", "tester", "tester"}, "tester"}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(KitSampleTest, StopBeforeStartSendsNothingAndALaterStartPingsAtOnce) {
  screen()._stopPingButton->Click();
  sim.RunSeconds(12.0);  // longer than the rhythm: a loop started by the stop would have pinged twice
  EXPECT_EQ(parts.graph->Pinger()->pingsSent(), 0);
  EXPECT_EQ(Query(db, "SELECT COUNT(*) FROM pings"), (Rows{{"0"}}));
  // The ping counter rises during the press itself, but the row reaches the collector later, hence
  // the wait that follows.
  screen()._startPingButton->Click();
  EXPECT_EQ(parts.graph->Pinger()->pingsSent(), 1) << "the first ping leaves within the press";
  ASSERT_TRUE(sim.RunUntil([&] { return Query(db, "SELECT COUNT(*) FROM pings") == Rows{{"1"}}; }, 300));
  // Read through a provider made here, not the one in the scene: both must give the same id for
  // the row to match.
  const std::string id = ORV::Kit::BaseKit::InstallationIdProvider().GetInstallationId();
  EXPECT_EQ(Query(db, "SELECT installation_id, server_app_key, device_type FROM pings"),
            (Rows{{id, "learning_sampler", "android"}}));
  screen()._stopPingButton->Click();
  sim.RunSeconds(12.0);
  EXPECT_EQ(parts.graph->Pinger()->pingsSent(), 1) << "stopped: no second ping";
}

TEST_F(KitSampleTest, TheBaseKitPrintsTheScreenRatioTheInstallationIdAndTheBuildsDistribution) {
  sim.Step();  // BaseKitExemple starts
  // Drops what start-up logged, since the lines are compared as a whole list and an extra one
  // would fail.
  sim.ClearLog();
  parts.printScreenRatio->Click();
  parts.printInstallationId->Click();
  parts.printMarketDistribution->Click();
  const std::string id = ORV::Kit::BaseKit::InstallationIdProvider().GetInstallationId();
  std::vector<std::string> lines;
  for (const auto& line : sim.log().lines) lines.push_back(line.text);
  EXPECT_EQ(lines, (std::vector<std::string>{"Screen ratio : ratio_16_9", "installation id : " + id,
                                             "build Target Android market distribution Google running typeEditor"}));
  // The build's target and runtime are printed, whatever the device manager would answer.
  parts.baseKit->build = Engine::BuildProfile::ReleaseFor(Engine::BuildTarget::Ios);
  parts.baseKit->marketDistribution->distribution = ORV::Kit::BaseKit::MarketDistributions::StoreDistribution::Apple;
  EXPECT_EQ(parts.baseKit->MarketDistributionLine(), "build Target Ios market distribution Apple running typeIos");
  // The device manager still answers "test" although the line above says Ios, which shows that the
  // line does not come from it.
  EXPECT_EQ(parts.baseKit->deviceManager->GetDeviceType(), "test");
  EXPECT_EQ(parts.baseKit->deviceManager->GetDeviceCountryCode(), "FR");
}

struct SettingsCase {
  const char* name;
  const char* field;
  const char* value;  // JSON text put in place of the field's value; nullptr removes the field
  const char* expected;
};

class KitSampleSettingsTest : public ::testing::TestWithParam<SettingsCase> {};

// Each case changes one field of the committed settings, so a refusal can come from that field
// alone.
TEST_P(KitSampleSettingsTest, ABadFieldIsNamedAndNoKeyIsShown) {
  auto json = nlohmann::ordered_json::parse(
      Engine::Files::ReadAllText(std::filesystem::path(ORV_SOURCE_DIR) / "config" / "kit-sample.json").value_or("{}"));
  const SettingsCase& c = GetParam();
  // The value is parsed as JSON, so `12` becomes a number and `"x"` becomes text. Assigning also
  // adds a field that was not there, which is how the unknown-field case is made.
  if (c.value)
    json[c.field] = nlohmann::ordered_json::parse(c.value);
  else
    json.erase(c.field);
  try {
    KitSampleSettings::Parse(json.dump(), "kit.json");
    ADD_FAILURE() << "accepted";
  } catch (const KitSampleSettingsError& e) {
    const std::string what = e.what();
    // The file label, the field and the reason are checked together, for example "kit.json:
    // XAppKey: " followed somewhere by "missing".
    EXPECT_NE(what.find(std::string("kit.json: ") + c.field + ": "), std::string::npos) << what;
    EXPECT_NE(what.find(c.expected), std::string::npos) << what;
    // The bad keys in the cases start with this marker, so finding it means a message quoted a
    // key. ShortKey may give the length, 18, but not the text.
    EXPECT_EQ(what.find("FAKEKITSAMPLE"), std::string::npos) << what;
    EXPECT_EQ(what.find('\n'), std::string::npos) << "a raw line break could forge a log line: " << what;
  }
}

// BadDevKey has 22 characters, as many as the committed key, so its "!" is what gets it refused
// and not its length. In the line-break case the JSON escape becomes a real line break in the
// value, and the message must show it as a backslash and an n.
INSTANTIATE_TEST_SUITE_P(
    Fields, KitSampleSettingsTest,
    ::testing::Values(
        SettingsCase{"MissingKey", "XAppKey", nullptr, "missing"},
        SettingsCase{"ShortKey", "XAppKey", R"("FAKEKITSAMPLESHORT")", "expected 64 letters and digits, got 18"},
        SettingsCase{"KeyNotText", "AttributionDevKey", "12", "expected text"},
        SettingsCase{"BadDevKey", "AttributionDevKey", R"("FAKEKITSAMPLEDEVKEY00!")", "neither"},
        SettingsCase{"PlainHttpAway", "EventsUrlDev", R"("http://example.com/ev")", "plain http only to a loopback"},
        SettingsCase{"WrongPath", "SessionUrlDev", R"("http://127.0.0.1:8765/ev")", "\"/ping\""},
        SettingsCase{"StoreIdNineDigits", "IosStoreId", R"("123456789")", "expected ten digits"},
        SettingsCase{"StoreIdWithALineBreak", "IosStoreId", R"("12345\nforged")", "got \"12345\\nforged\""},
        SettingsCase{"Unknown", "AppKeyAndroidWw", R"("x")",
                     "unknown field (known: AttributionDevKey, XAppKey, EventsUrlDev, EventsUrlProd, SessionUrlDev, "
                     "IosStoreId)"}),
    [](const auto& info) { return std::string(info.param.name); });

// The parser's account of damaged text may quote what it read, a key: only the position is given.
TEST(KitSampleSettingsFileTest, DamagedTextIsRefusedWithoutQuotingIt) {
  // The comma after the first value is missing, so the parser fails just after reading a key, when
  // its own message would be most likely to repeat it.
  const std::string message = TestSupport::MessageOf<KitSampleSettingsError>(
      [] { KitSampleSettings::Parse(R"({"XAppKey": "FAKEKITSAMPLEKEY" "AttributionDevKey"})", "kit.json"); });
  // `rfind` with position 0 can match at the start alone, so this is a starts-with test.
  EXPECT_EQ(message.rfind("kit.json: not valid JSON (parse error at byte ", 0), 0u) << message;
  EXPECT_EQ(message.find("FAKEKITSAMPLE"), std::string::npos) << message;
}

TEST(KitSampleSettingsFileTest, TheCommittedFileIsValidAndPointsTheDevelopmentEndpointsAtTheLocalCollector) {
  const auto settings = KitSampleSettings::Load(std::filesystem::path(ORV_SOURCE_DIR) / "config" / "kit-sample.json");
  EXPECT_EQ(settings.EventsUrlDev, "http://127.0.0.1:8765/ev");
  EXPECT_EQ(settings.SessionUrlDev, "http://127.0.0.1:8765/ping");
  EXPECT_EQ(settings.XAppKey.size(), 64u);
  EXPECT_EQ(settings.AttributionDevKey.size(), 22u);
  EXPECT_EQ(settings.IosStoreId.size(), 10u);
}

}  // namespace
