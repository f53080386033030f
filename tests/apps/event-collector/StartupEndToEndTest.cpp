// The framework start-up, headless, against the local collector: the game's first scene holds the
// bootstrap, the start-up runs four frames later, and on quit what is not confirmed is stored.

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>
#include <string>

#include "engine/core/Application.h"
#include "engine/files/Files.h"
#include "engine/files/TempFolder.h"
#include "engine/http/Reachability.h"
#include "engine/testing/Simulation.h"
#include "kit/base/market/InstallationIdProvider.h"
#include "kit/event/EventSender.h"
#include "kit/event/EventStorage.h"
#include "template/core/DeploymentSettings.h"
#include "template/core/GameCoordinatorImpl.h"
#include "template/core/TemplateGraph.h"
#include "template/core/TemplateStartup.h"
#include "tests/apps/event-collector/CollectorFixture.h"
#include "tests/template/core/StartupTestSupport.h"

namespace {

using CollectorTests::Query;
using CollectorTests::RunningCollector;
using ORV::PrototypeTemplate::GameCoordinatorInitializationStatus;
using ORV::PrototypeTemplate::TemplateStartup;
using ORV::PrototypeTemplate::TemplateStartupBehaviour;

// What one launch showed: whether the start-up got to Ready, every status change in the order it
// came, and the installation id read back from the data folder after the quit.
struct RunOutcome {
  bool ready = false;
  std::string installationId;
  std::vector<GameCoordinatorInitializationStatus> statuses;
};

// One launch of the game on `dataFolder`, its development endpoints at `collectorBase`: the first
// scene, the start-up, `seconds` of play, then quit.
RunOutcome Launch(const std::filesystem::path& dataFolder, const std::string& collectorBase, double seconds) {
  RunOutcome outcome;
  {
    // This simulation lives only inside the block, so the run is fully torn down before the same
    // data folder is opened again below.
    Engine::Testing::Simulation sim(Engine::Testing::SimulationOptions{.dataFolder = dataFolder});
    Engine::ScopedReachabilityOverride online{true};
    ORV::PrototypeTemplate::DeploymentSettings::Install(sim.runtime(), TemplateTests::TestSettings(collectorBase));
    auto& graph = TemplateStartup::CreateBootstrap(sim.scene());
    auto& starter = graph.gameObject().AddComponent<TemplateStartupBehaviour>();
    // Subscribed before the first frame, so the change to Loading is recorded too. The callback
    // writes to `outcome`, which is declared outside the block and so outlives the connection.
    Engine::ScopedConnection watch =
        starter.OnStatusChanged().Subscribe([&](auto status) { outcome.statuses.push_back(status); });
    sim.RunFrames(TemplateStartup::FramesBeforeStart);
    EXPECT_TRUE(outcome.statuses.empty()) << "started before its fifth frame";
    // If Ready does not come within the limit, `ready` is false and the callers' ASSERT_TRUE ends
    // their test before they look at the collector.
    outcome.ready = sim.RunUntil([&] { return starter.status() == GameCoordinatorInitializationStatus::Ready; }, 2);
    sim.RunSeconds(seconds);
    // The quit has to come while the simulation and the start-up objects still exist, so it stays
    // inside the block.
    Engine::Application::Quit();
  }
  // The provider takes no folder of its own: a second simulation on the same folder makes it read
  // what the finished run left there, not a value still held in memory.
  Engine::Testing::Simulation next(Engine::Testing::SimulationOptions{.dataFolder = dataFolder});
  outcome.installationId = ORV::Kit::BaseKit::InstallationIdProvider().GetInstallationId();
  return outcome;
}

// Reads the event store through a simulation of its own. The tests call it once the run's
// simulation is gone, so it shows what a next launch would find.
std::vector<ORV::Kit::EventKit::Event> StoredEvents(const std::filesystem::path& dataFolder) {
  Engine::Testing::Simulation reader(Engine::Testing::SimulationOptions{.dataFolder = dataFolder});
  return ORV::Kit::EventKit::EventStorage().GetSavedEvents();
}

class StartupEndToEnd : public ::testing::Test {
 protected:
  // `folder` must stay first: members are initialized in declaration order and both paths below
  // are built from it. The database lies beside the game's data folder, not in it.
  Engine::TempFolder folder;
  std::filesystem::path data = folder / "data";
  std::filesystem::path db = folder / "collector.db";
};

TEST_F(StartupEndToEnd, ApplicationStartAndPingsReachTheCollectorAndTheInstallationIdIsReused) {
  RunningCollector collector(db);
  const RunOutcome first = Launch(data, collector.Base(), 3.0);
  ASSERT_TRUE(first.ready);
  // The whole list is compared, so a repeated or an extra status fails as well as a wrong order.
  EXPECT_EQ(first.statuses,
            (std::vector{GameCoordinatorInitializationStatus::Loading, GameCoordinatorInitializationStatus::Ready}));

  const auto events =
      Query(db,
            "SELECT value, installation_id, online, vendor_id, app_id, device_type, app_version,"
            " user_agent, app_key_hint, local_ts_millis FROM events WHERE event_type = 'application_start'");
  ASSERT_EQ(events.size(), 1u);
  // Checked first because parse throws on malformed text; this way the failure shows the stored
  // value.
  ASSERT_TRUE(nlohmann::ordered_json::accept(events[0][0])) << events[0][0];
  EXPECT_EQ(nlohmann::ordered_json::parse(events[0][0]),
            nlohmann::ordered_json::parse(
                R"({"app_key":"prototype_template","total_app_time":0.0,"total_played_time":0.0})"));
  // Stricter than the parsed comparison: a total_app_time written as 0 equals 0.0 once parsed, but
  // fails here. The exact text is pinned, spacing included.
  EXPECT_EQ(events[0][0], R"({"app_key":"prototype_template","total_app_time":0.0,"total_played_time":0.0})");
  EXPECT_EQ(events[0][1], first.installationId);
  EXPECT_EQ(events[0][2], "1");
  EXPECT_EQ(events[0][3], "android-vendor-id");
  EXPECT_EQ(events[0][4], "com.orv.monsterrun");
  EXPECT_EQ(events[0][5], "android");
  EXPECT_EQ(events[0][6], "1.0.0");
  EXPECT_EQ(events[0][7], "com.orv.monsterrun-android-1.0.0");
  // The hint is three asterisks and the key's characters from index 60 on. substr throws when the
  // key is shorter than 60 characters.
  EXPECT_EQ(events[0][8], "***" + TemplateTests::kAndroidKey.substr(60));
  EXPECT_FALSE(events[0][9].empty());
  const auto pings = Query(db, "SELECT installation_id, server_app_key, device_type, sdk_version FROM pings");
  // How many pings arrive depends on the length of the run, so only a minimum is required and the
  // first one is looked at.
  ASSERT_GE(pings.size(), 1u);
  EXPECT_EQ(pings[0], (std::vector<std::string>{first.installationId, "games_prototypes", "android", "cpp-1.00.00"}));
  // Delivered: nothing was left for the next run.
  EXPECT_TRUE(StoredEvents(data).empty());

  const RunOutcome second = Launch(data, collector.Base(), 3.0);
  ASSERT_TRUE(second.ready);
  EXPECT_EQ(second.installationId, first.installationId);
  // UNION drops duplicates across both tables, so a single row proves that the events and pings of
  // both launches carry the same id.
  const auto ids =
      Query(db, "SELECT DISTINCT installation_id FROM events UNION SELECT DISTINCT installation_id FROM pings");
  EXPECT_EQ(ids, (std::vector<std::vector<std::string>>{{first.installationId}}));
  // The database keeps the first launch's rows, so one event per launch makes 2. A second delivery
  // of the first launch's event would make it 3.
  EXPECT_EQ(Query(db, "SELECT COUNT(*) FROM events WHERE event_type = 'application_start'"),
            (std::vector<std::vector<std::string>>{{"2"}}));
}

TEST_F(StartupEndToEnd, WithTheCollectorDownTheEventIsStoredAndTheNextRunDeliversIt) {
  std::string base;
  {
    RunningCollector probe(folder / "probe.db");  // a port that was free a moment ago, now refused
    base = probe.Base();
  }
  // Launch overrides reachability to online, so what keeps the event from being delivered here is
  // the refused connection, not an offline state.
  const RunOutcome offline = Launch(data, base, 2.0);
  ASSERT_TRUE(offline.ready);
  const auto stored = StoredEvents(data);
  ASSERT_EQ(stored.size(), 1u);
  EXPECT_EQ(stored[0].Text("event_type"), "application_start");
  EXPECT_EQ(stored[0].Text("installation_id"), offline.installationId);

  // The collector takes the port the offline run was pointed at: the text after the last colon, so
  // a base ending in :8123 gives 8123.
  RunningCollector collector(db, std::stoi(base.substr(base.rfind(':') + 1)));
  const RunOutcome next = Launch(data, collector.Base(), 3.0);
  ASSERT_TRUE(next.ready);
  // This run's own event first, then the one kept from the run without a collector.
  const auto events = Query(db, "SELECT event_type, local_ts_millis FROM events ORDER BY id");
  ASSERT_EQ(events.size(), 2u);
  EXPECT_EQ(events[0][0], "application_start");
  EXPECT_EQ(events[1][0], "application_start");
  // Both rows have the same type, so the timestamp tells them apart. `stored` was read before this
  // launch and still holds the old event's value, while the query returns text, hence to_string.
  EXPECT_EQ(events[1][1], std::to_string(std::get<std::int64_t>(*stored[0].Find("local_ts_millis"))));
  EXPECT_TRUE(StoredEvents(data).empty());
}

// Two events of the same content, kept by a store written before events had ids, reach the
// collector as two events.
TEST_F(StartupEndToEnd, TwoIdenticalStoredEventsAreStoredTwice) {
  // The record has no event id, and both copies share the timestamp 7, so nothing in their content
  // tells them apart.
  const std::string tap =
      R"({"event_type":"tap","value":"{}","installation_id":"3f2b8c1e-9a4d-4f7e-b0c2-5d6e7f8a9b0c",)"
      R"("local_ts_millis":7,"online":true,"vendor_id":"android-vendor-id","apps_flyer_id":"","os_version":""})";
  // No launch has run on this folder yet, so it is made here, and the store file is written before
  // the start-up can read it.
  std::filesystem::create_directories(data);
  Engine::Files::WriteAllTextAtomic(data / "event-storage-path-4.dat", R"({"events":[)" + tap + "," + tap + "]}");
  RunningCollector collector(db);
  ASSERT_TRUE(Launch(data, collector.Base(), 3.0).ready);
  const auto taps = Query(db, "SELECT event_id FROM events WHERE event_type = 'tap'");
  ASSERT_EQ(taps.size(), 2u);
  // The ids must differ although the contents are equal: an id derived from the content alone
  // would be the same for both.
  EXPECT_NE(taps[0][0], taps[1][0]);
  EXPECT_FALSE(taps[0][0].empty());
  EXPECT_TRUE(StoredEvents(data).empty());
}

// Launch plays for a fixed time, but this quit must fall on a particular frame, so the start-up is
// spelled out here.
TEST_F(StartupEndToEnd, AQuitWhileABatchIsOnTheWireWaitsForItsAnswer) {
  RunningCollector collector(db);
  {
    Engine::Testing::Simulation sim(Engine::Testing::SimulationOptions{.dataFolder = data});
    Engine::ScopedReachabilityOverride online{true};
    ORV::PrototypeTemplate::DeploymentSettings::Install(sim.runtime(), TemplateTests::TestSettings(collector.Base()));
    auto& graph = TemplateStartup::CreateBootstrap(sim.scene());
    auto& starter = graph.gameObject().AddComponent<TemplateStartupBehaviour>();
    ASSERT_TRUE(sim.RunUntil([&] { return starter.status() == GameCoordinatorInitializationStatus::Ready; }, 10));
    // Up to the frame the send job posts the batch; the answer cannot have been read yet.
    auto inFlight = [] {
      // Valid only once the start-up is Ready. The cast to a reference throws std::bad_cast if the
      // coordinator is of another type.
      auto& coordinator = dynamic_cast<ORV::PrototypeTemplate::GameCoordinatorImpl&>(
          ORV::PrototypeTemplate::TemplateGraph::GameCoordinator());
      return coordinator.EventSender()->InFlightCount();
    };
    ASSERT_TRUE(sim.RunUntil([&] { return inFlight() > 0; }, 200));
    Engine::Application::Quit();
  }
  // Exactly one row: the batch arrived, and it was not posted a second time by the quit.
  EXPECT_EQ(Query(db, "SELECT COUNT(*) FROM events"), (std::vector<std::vector<std::string>>{{"1"}}));
  // Confirmed during the wait: not stored again for a second delivery.
  EXPECT_TRUE(StoredEvents(data).empty());
}

}  // namespace
