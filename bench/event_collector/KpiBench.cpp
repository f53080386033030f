// GET /kpis of a collector holding a million events, against its 200 ms goal (the peer is that
// budget). The database is filled once, by direct bulk insert into the collector's own schema
// (its triggers run as for a post): 14 days of a game's crowd — installations arriving each day,
// sessions of an application start and a few levels (start_level, end_level with win, level_time
// and the totals), now and then a purchase, a ping every 10 s of play, some device clocks off by
// hours — until a million events are stored. Each round asks /kpis over loopback once.

#include <benchmark/benchmark.h>
#include <httplib.h>
#include <sqlite3.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <random>
#include <stdexcept>
#include <string>
#include <thread>

#include "apps/event-collector/collector/CollectorServer.h"
#include "apps/event-collector/collector/CollectorStore.h"
#include "bench/event_collector/ServedCollector.h"
#include "bench/support/Compare.h"
#include "engine/files/TempFolder.h"

namespace {

using ORV::Tools::EventCollector::CollectorServer;
using ORV::Tools::EventCollector::CollectorStore;

constexpr std::int64_t kEvents = 1'000'000;
constexpr double kBudgetSeconds = 0.2;
constexpr std::int64_t kDay = 86'400'000;
constexpr std::int64_t kStart = 20'000 * kDay;  // device day 0 of the crowd

void Check(int code, sqlite3* db, const char* what) {
  if (code != SQLITE_OK && code != SQLITE_DONE && code != SQLITE_ROW)
    throw std::runtime_error(std::string(what) + ": " + sqlite3_errmsg(db));
}

struct Filler {
  sqlite3* db = nullptr;
  sqlite3_stmt* event = nullptr;
  sqlite3_stmt* ping = nullptr;
  std::int64_t events = 0, pings = 0;

  void Event(const std::string& iid, std::int64_t device, std::int64_t skew, const char* type,
             const std::string& value) {
    sqlite3_reset(event);
    sqlite3_bind_int64(event, 1, device + skew + 1500);
    sqlite3_bind_text(event, 2, type, -1, SQLITE_STATIC);
    sqlite3_bind_text(event, 3, value.c_str(), static_cast<int>(value.size()), SQLITE_TRANSIENT);
    sqlite3_bind_text(event, 4, iid.c_str(), static_cast<int>(iid.size()), SQLITE_TRANSIENT);
    sqlite3_bind_int64(event, 5, device);
    const std::string key = iid + std::to_string(device) + type + value;
    sqlite3_bind_text(event, 6, key.c_str(), static_cast<int>(key.size()), SQLITE_TRANSIENT);
    Check(sqlite3_step(event), db, "insert event");
    ++events;
  }
  void Ping(const std::string& iid, std::int64_t received) {
    sqlite3_reset(ping);
    sqlite3_bind_int64(ping, 1, received);
    sqlite3_bind_text(ping, 2, iid.c_str(), static_cast<int>(iid.size()), SQLITE_TRANSIENT);
    Check(sqlite3_step(ping), db, "insert ping");
    ++pings;
  }
};

std::string Number(double value) {
  char text[32];
  std::snprintf(text, sizeof text, "%.2f", value);
  return text;
}

// The crowd, until kEvents events are stored.
void FillCrowd(const std::string& path) {
  { CollectorStore schema(path); }  // the collector's tables, indexes and triggers
  Filler f;
  Check(sqlite3_open(path.c_str(), &f.db), f.db, "open");
  Check(sqlite3_exec(f.db, "PRAGMA synchronous=OFF; BEGIN", nullptr, nullptr, nullptr), f.db, "begin");
  Check(
      sqlite3_prepare_v2(f.db,
                         "INSERT INTO events (received_at_millis, event_type, value, installation_id, local_ts_millis,"
                         " online, vendor_id, apps_flyer_id, os_version, fields, app_id, device_type, app_version,"
                         " user_agent, app_key_hint, content_key) VALUES (?1, ?2, ?3, ?4, ?5, 1, 'android-vendor-id',"
                         " '', '12', '{}', 'com.orv.monsterrun', 'android', '1.0.0', 'ua', '***ab12', ?6)",
                         -1, &f.event, nullptr),
      f.db, "prepare");
  Check(sqlite3_prepare_v2(f.db,
                           "INSERT INTO pings (received_at_millis, installation_id, server_app_key, device_type,"
                           " app_version, sdk_version) VALUES (?1, ?2, 'games_prototypes', 'android', '1.0.0',"
                           " 'cpp-1.00.00')",
                           -1, &f.ping, nullptr),
        f.db, "prepare");
  std::mt19937_64 random(7);
  auto uniform = [&random](double a, double b) { return std::uniform_real_distribution<double>(a, b)(random); };
  for (int install = 0; f.events < kEvents; ++install) {
    char iid[40];
    std::snprintf(iid, sizeof iid, "%08x-0000-4000-8000-%012d", install * 2654435761u, install);
    const std::int64_t skew = install % 10 == 0 ? static_cast<std::int64_t>(uniform(-3, 3) * 3'600'000) : 0;
    const double skill = uniform(0.3, 0.95);
    int day = static_cast<int>(uniform(0, 14));
    int level = 0;
    double played = 0;
    while (day < 14 && f.events < kEvents) {
      std::int64_t t = kStart + day * kDay + static_cast<std::int64_t>(uniform(8, 22) * 3'600'000);
      f.Event(iid, t, skew, "application_start",
              R"({"app_key":"prototype_template","total_app_time":)" + Number(played * 1.3) +
                  R"(,"total_played_time":)" + Number(played) + "}");
      const int levels = static_cast<int>(uniform(2, 9));
      for (int l = 0; l < levels; ++l) {
        t += 4000;
        f.Event(iid, t, skew, "start_level",
                R"({"app_key":"prototype_template","levelId":)" + std::to_string(level) + R"(,"total_app_time":)" +
                    Number(played * 1.3) + R"(,"total_played_time":)" + Number(played) + "}");
        const double seconds = uniform(25, 95);
        for (double s = 0; s < seconds; s += 10) f.Ping(iid, t + static_cast<std::int64_t>(s * 1000) + skew);
        t += static_cast<std::int64_t>(seconds * 1000);
        played += seconds;
        const bool win = uniform(0, 1) < skill - level * 0.01;
        f.Event(iid, t, skew, "end_level",
                R"({"app_key":"prototype_template","levelId":)" + std::to_string(level) + R"(,"win":)" +
                    (win ? "true" : "false") + R"(,"total_app_time":)" + Number(played * 1.3) +
                    R"(,"total_played_time":)" + Number(played) + R"(,"level_time":)" + Number(seconds) + "}");
        if (win) ++level;
        if (uniform(0, 1) < 0.01) f.Event(iid, t + 2000, skew, "inapp_purchased", R"({"currency":"USD","price":0.99})");
      }
      day += uniform(0, 1) < 0.6 ? 1 : static_cast<int>(uniform(2, 6));
      if (uniform(0, 1) < 0.25) break;  // quits the game
    }
  }
  Check(sqlite3_exec(f.db, "COMMIT; PRAGMA wal_checkpoint(TRUNCATE)", nullptr, nullptr, nullptr), f.db, "commit");
  std::printf("kpi bench: %lld events and %lld pings stored\n", static_cast<long long>(f.events),
              static_cast<long long>(f.pings));
  sqlite3_finalize(f.event);
  sqlite3_finalize(f.ping);
  sqlite3_close(f.db);
}

// The collector serving the filled database, for every round. ORV_KPI_BENCH_DB=FILE keeps the
// database there (filled when missing) for later runs and for a look with sqlite3.
struct Serving {
  Engine::TempFolder folder{"kpi-bench"};
  std::string path =
      std::getenv("ORV_KPI_BENCH_DB") ? std::getenv("ORV_KPI_BENCH_DB") : (folder.Path() / "collector.db").string();
  std::unique_ptr<CollectorStore> store = Filled(path);
  ORV::Tools::EventCollector::ServedCollector served{*store, [](const std::string&) {}};
  int port = served.port;

  static std::unique_ptr<CollectorStore> Filled(const std::string& path) {
    if (!std::filesystem::exists(path)) FillCrowd(path);
    return std::make_unique<CollectorStore>(path);
  }
};

void KpisRound(benchmark::State& state) {
  static Serving serving;  // one database for every round, removed at exit
  httplib::Client client("127.0.0.1", serving.port);
  client.set_read_timeout(60, 0);
  for (auto _ : state) {
    const auto start = std::chrono::steady_clock::now();
    const auto answer = client.Get("/kpis");
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    if (!answer || answer->status != 200) {
      state.SkipWithError("GET /kpis failed");
      return;
    }
    state.counters["ours"] = seconds;
    state.counters["peer"] = kBudgetSeconds;
    state.counters["bytes"] = static_cast<double>(answer->body.size());
  }
}

[[maybe_unused]] const bool kCompared =
    Bench::CompareWithin("kpis 1M events vs 200 ms", KpisRound,
                         {.rounds = 15, .iterations = 1, .unit = benchmark::kMillisecond}, "s per /kpis", "budget s");

}  // namespace
