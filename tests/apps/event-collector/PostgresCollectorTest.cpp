// The collector on a real PostgreSQL server: several collectors on one database, a batch sent
// again through another collector, the server stopped under posts, an older schema, and the same
// answers as the SQLite store for the same events. One server for the whole program (these cases
// run as one test process), a fresh database per case.

#include <gtest/gtest.h>
#include <httplib.h>
#include <sys/wait.h>

#include <atomic>
#include <chrono>
#include <map>
#include <memory>
#include <nlohmann/json.hpp>
#include <string>
#include <thread>
#include <vector>

#include "apps/event-collector/collector/CollectorStore.h"
#include "apps/event-collector/collector/PostgresStore.h"
#include "engine/files/TempFolder.h"
#include "tests/apps/event-collector/CollectorFixture.h"
#include "tests/apps/event-collector/KpiTestSupport.h"
#include "tests/apps/event-collector/PostgresServer.h"

namespace {

using namespace CollectorTests;
using ORV::Kit::EventKit::Event;
using ORV::Tools::EventCollector::EventStore;
using ORV::Tools::EventCollector::PostgresStore;
using ORV::Tools::EventCollector::StoreError;

PostgresServer* gServer = nullptr;

class ServerEnvironment : public ::testing::Environment {
 public:
  void SetUp() override { gServer = new PostgresServer(); }
  void TearDown() override {
    delete gServer;
    gServer = nullptr;
  }
};
const auto* const kEnvironment = ::testing::AddGlobalTestEnvironment(new ServerEnvironment);

class PostgresCollector : public ::testing::Test {
 protected:
  void SetUp() override {
    // The programs are missing only on a machine set up without scripts/install-deps.
    if (!gServer->Problem().empty() && gServer->Problem().rfind("no PostgreSQL server programs", 0) == 0)
      GTEST_SKIP() << gServer->Problem();
    ASSERT_EQ(gServer->Problem(), "");
    static int cases = 0;
    database = "case" + std::to_string(++cases);
    address = gServer->NewDatabase(database);
  }
  std::unique_ptr<RunningCollector> Collector() {
    return std::make_unique<RunningCollector>([this] { return std::make_unique<PostgresStore>(address, 8); });
  }
  std::string Count(const std::string& sql) { return gServer->Scalar(database, sql); }

  std::string database, address;
};

httplib::Headers WithIds(httplib::Headers headers, const std::vector<Event>& batch) {
  std::string ids;
  for (const auto& event : batch) ids += (ids.empty() ? "" : ",") + event.id();
  headers.emplace("X-Event-Ids", ids);
  return headers;
}

// Game `game`'s events, each with an id of its own, in batches of `size`.
std::vector<std::vector<Event>> GameBatches(int game, int batches, int size) {
  std::vector<std::vector<Event>> out;
  for (int b = 0; b < batches; ++b) {
    std::vector<Event> batch;
    for (int e = 0; e < size; ++e) {
      const int n = b * size + e;
      batch.push_back(KitEvent(n % 3 == 0 ? "start_level" : "end_level",
                               n % 3 == 0 ? StartLevelValue(1 + n % 5, n) : EndLevelValue(1 + n % 5, n % 2 == 0, n, 30),
                               game, kDayZero + n * 20000)
                          .WithId("g" + std::to_string(game) + "-" + std::to_string(n)));
    }
    out.push_back(std::move(batch));
  }
  return out;
}

nlohmann::json Get(httplib::Client& client, const char* path) {
  const auto answer = client.Get(path);
  if (!answer) return "no answer";
  EXPECT_EQ(answer->status, 200) << path << ": " << answer->body;
  return nlohmann::json::parse(answer->body, nullptr, false);
}

TEST_F(PostgresCollector, TwoCollectorsOnOneDatabaseStoreEveryEventOnceAndAnswerAlike) {
  auto first = Collector();
  auto second = Collector();
  constexpr int kGames = 4, kBatches = 12, kSize = 25;
  std::atomic<int> failures{0};
  std::vector<std::thread> games;
  for (int game = 1; game <= kGames; ++game) {
    games.emplace_back([&, game] {
      // Each game posts to the two collectors alternately, as a balancer spreads it, with a ping now and then.
      httplib::Client clients[] = {httplib::Client(first->Base()), httplib::Client(second->Base())};
      int turn = game;
      for (const auto& batch : GameBatches(game, kBatches, kSize)) {
        auto& client = clients[turn++ % 2];
        const auto answer =
            client.Post("/ev", WithIds(KitBatchHeaders(), batch), Event::ToJson(batch), "application/json");
        if (!answer || answer->status != 200) ++failures;
        const auto ping = client.Post("/ping", KitPingHeaders(game), "", "");
        if (!ping || ping->status != 200) ++failures;
      }
    });
  }
  for (auto& game : games) game.join();
  ASSERT_EQ(failures.load(), 0);

  EXPECT_EQ(Count("SELECT COUNT(*) FROM events"), std::to_string(kGames * kBatches * kSize));
  EXPECT_EQ(
      Count("SELECT COUNT(*) FROM (SELECT installation_id, event_id FROM events GROUP BY 1, 2 HAVING COUNT(*) > 1) d"),
      "0");

  // A batch whose answer was lost, sent again through the other collector: kept once, counted.
  const auto batch = GameBatches(1, 1, kSize)[0];
  httplib::Client one(first->Base()), two(second->Base());
  ASSERT_EQ(two.Post("/ev", WithIds(KitBatchHeaders(), batch), Event::ToJson(batch), "application/json")->status, 200);
  EXPECT_EQ(Count("SELECT COUNT(*) FROM events"), std::to_string(kGames * kBatches * kSize));

  const nlohmann::json stats = Get(one, "/stats");
  EXPECT_EQ(stats["total_events"], kGames * kBatches * kSize);
  EXPECT_EQ(stats["total_pings"], kGames * kBatches);
  EXPECT_EQ(stats["repeats_dropped"], kSize);
  EXPECT_EQ(Get(two, "/stats"), stats);
  const nlohmann::json kpis = Get(one, "/kpis");
  EXPECT_EQ(kpis["installs"], kGames);
  EXPECT_EQ(kpis["events"], kGames * kBatches * kSize);
  EXPECT_EQ(Get(two, "/kpis"), kpis);
}

TEST_F(PostgresCollector, AnswersTheSameStatsAndKpisAsSqliteForTheSameEvents) {
  Engine::TempFolder folder;
  RunningCollector sqlite(folder.Path() / "collector.db");
  auto postgres = Collector();
  httplib::Client lite(sqlite.Base()), server(postgres->Base());
  // A crowd over two weeks (sessions, returns, levels won and lost, purchases), one odd value
  // (not JSON) and a repeat, each sent to both.
  std::vector<Event> events = CrowdEvents(25, 14, 31);
  events.push_back(KitEvent("custom", "not json {", 3, kDayZero + 5000));
  events.push_back(KitEvent("end_level", R"({"levelId":2.5,"win":1,"level_time":"7"})", 4, kDayZero + 9000));
  PostEvents(lite, events);
  PostEvents(server, events);
  PostEvents(lite, {events.front()});
  PostEvents(server, {events.front()});

  EXPECT_EQ(Get(server, "/stats"), Get(lite, "/stats"));
  const nlohmann::json expected = Get(lite, "/kpis");
  ASSERT_GT(expected["levels"].size(), 3u);
  ASSERT_GT(expected["purchases"]["count"].get<int>(), 0);
  const nlohmann::json actual = Get(server, "/kpis");
  ExpectContains(actual, expected);
  ExpectContains(expected, actual);
  const std::string range =
      "?from=" + std::to_string(kDayZero + 2 * kDay) + "&to=" + std::to_string(kDayZero + 9 * kDay);
  const nlohmann::json rangedExpected = Get(lite, ("/kpis" + range).c_str());
  const nlohmann::json rangedActual = Get(server, ("/kpis" + range).c_str());
  ExpectContains(rangedActual, rangedExpected);
  ExpectContains(rangedExpected, rangedActual);
}

TEST_F(PostgresCollector, WhileTheServerIsDownPostsAre503AndAfterItsRestartNothingIsLost) {
  auto collector = Collector();
  std::atomic<bool> done{false};
  std::atomic<int> ok{0}, unavailable{0}, other{0};
  constexpr int kBatches = 60;
  std::thread game([&] {
    // As the kit's sender: a batch stays until a 2xx answer, and is sent again (same ids) after any other.
    httplib::Client client(collector->Base());
    client.set_read_timeout(20);
    for (const auto& batch : GameBatches(7, kBatches, 10)) {
      for (int tries = 0; tries < 2000; ++tries) {  // 40 s at most
        const auto answer =
            client.Post("/ev", WithIds(KitBatchHeaders(), batch), Event::ToJson(batch), "application/json");
        if (answer && answer->status == 200) break;
        (answer && answer->status == 503 ? unavailable : other)++;
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
      }
      ++ok;
      std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    done = true;
  });
  // Each wait is bounded: a collector that answered something else would leave the game retrying.
  const auto giveUp = std::chrono::steady_clock::now() + std::chrono::seconds(60);
  while (ok < kBatches / 3 && std::chrono::steady_clock::now() < giveUp)
    std::this_thread::sleep_for(std::chrono::milliseconds(2));
  gServer->Stop();
  const int beforeStop = ok;
  while (unavailable < 3 && std::chrono::steady_clock::now() < giveUp)
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  // Nothing was acknowledged while the server was down.
  EXPECT_LE(ok.load(), beforeStop + 1);
  const bool restarted = gServer->Start();
  game.join();
  ASSERT_TRUE(restarted);
  EXPECT_TRUE(done);
  EXPECT_GE(unavailable.load(), 3);
  EXPECT_EQ(other.load(), 0);
  EXPECT_EQ(Count("SELECT COUNT(*) FROM events"), std::to_string(kBatches * 10));
  EXPECT_EQ(Count("SELECT COUNT(DISTINCT event_id) FROM events"), std::to_string(kBatches * 10));
}

TEST_F(PostgresCollector, AnOlderTableGainsTheKeyColumnsAndKeepsItsRows) {
  gServer->Execute(database,
                   "CREATE TABLE events (id BIGSERIAL PRIMARY KEY, received_at_millis BIGINT NOT NULL,"
                   " event_type TEXT NOT NULL, value TEXT NOT NULL, installation_id TEXT, local_ts_millis BIGINT,"
                   " online INTEGER, vendor_id TEXT, apps_flyer_id TEXT, os_version TEXT, fields TEXT NOT NULL,"
                   " app_id TEXT, device_type TEXT, app_version TEXT, user_agent TEXT, app_key_hint TEXT);"
                   "INSERT INTO events (received_at_millis, event_type, value, fields) VALUES (1, 'old', '{}', '{}');");
  auto collector = Collector();
  httplib::Client client(collector->Base());
  const auto batch = GameBatches(2, 1, 3)[0];
  ASSERT_EQ(client.Post("/ev", WithIds(KitBatchHeaders(), batch), Event::ToJson(batch), "application/json")->status,
            200);
  EXPECT_EQ(Count("SELECT COUNT(*) FROM events WHERE event_id IS NOT NULL"), "3");
  EXPECT_EQ(Count("SELECT event_type FROM events WHERE content_key IS NULL AND event_id IS NULL"), "old");
  EXPECT_EQ(Get(client, "/stats")["events"]["old"], 1);
}

TEST(PostgresAddress, IsShownWithoutItsPassword) {
  const struct {
    const char* address;
    const char* shown;
  } cases[] = {
      {"postgresql://collector:s3cret@db.internal:5432/events", "postgresql://collector:***@db.internal:5432/events"},
      {"postgresql://collector@db.internal/events?password=s3cret&sslmode=require",
       "postgresql://collector:***@db.internal/events"},
      {"postgres://db.internal/events", "postgresql://db.internal/events"},
  };
  for (const auto& c : cases) EXPECT_EQ(PostgresStore::MaskedAddress(c.address), c.shown) << c.address;
}

TEST(PostgresAddress, AServerOutOfReachIsAClearErrorWithoutThePassword) {
  // A port nothing listens on (the test server's own port, plus one, is free at this moment or not: use port 1).
  try {
    PostgresStore store("postgresql://collector:s3cret@127.0.0.1:1/events", 2);
    ADD_FAILURE() << "connected to nothing";
  } catch (const StoreError& error) {
    const std::string what = error.what();
    EXPECT_NE(what.find("cannot connect to the collector database postgresql://collector:***@127.0.0.1:1/events"),
              std::string::npos)
        << what;
    EXPECT_EQ(what.find("s3cret"), std::string::npos) << what;
  }
}

}  // namespace

namespace {

// The program's whole output (stdout and stderr) and exit status.
std::pair<std::string, int> RunCollector(const std::string& arguments) {
  std::string output;
  FILE* pipe = ::popen((std::string(COLLECTOR_BINARY) + " " + arguments + " 2>&1").c_str(), "r");
  if (!pipe) return {"", -1};
  char buffer[512];
  while (std::fgets(buffer, sizeof buffer, pipe)) output += buffer;
  const int status = ::pclose(pipe);
  return {output, WIFEXITED(status) ? WEXITSTATUS(status) : -1};
}

TEST_F(PostgresCollector, TheProgramShowsItsDatabaseWithoutThePassword) {
  const std::string withPassword =
      "postgresql://postgres:s3cret@127.0.0.1:" + std::to_string(gServer->Port()) + "/" + database;
  // Runs two seconds, then stops at its SIGTERM.
  const auto [output, status] =
      RunCollector("--port 0 --db " + withPassword + " & pid=$!; sleep 2; kill $pid; wait $pid");
  EXPECT_EQ(status, 0) << output;
  EXPECT_NE(output.find("(database postgresql://postgres:***@127.0.0.1:" + std::to_string(gServer->Port()) + "/" +
                        database + ")"),
            std::string::npos)
      << output;
  EXPECT_EQ(output.find("s3cret"), std::string::npos) << output;
}

TEST(CollectorProgram, RefusesToListenBeyondLoopbackWithoutKeysAndToken) {
  Engine::TempFolder folder;
  const auto [output, status] = RunCollector("--listen 0.0.0.0:0 --db " + (folder.Path() / "c.db").string());
  EXPECT_EQ(status, 2) << output;
  EXPECT_NE(output.find("refusing to start"), std::string::npos) << output;
  EXPECT_FALSE(std::filesystem::exists(folder.Path() / "c.db"));  // nothing opened, nothing listened
}

}  // namespace
