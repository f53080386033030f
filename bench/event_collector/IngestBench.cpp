// Ingest through the collector's whole HTTP path against the database's own bulk load of the same
// events, at the same durability (every batch its own synced commit):
//   - PostgreSQL: 50 clients × 2,000 events, posted in batches of 100 (with the kit's X-Event-Ids)
//     to two collectors sharing one server, against the same batches loaded by COPY, one
//     transaction each, from as many connections as the two collectors' pools (16);
//   - SQLite: the same through one collector, against the same batches inserted by one
//     connection with a prepared statement, one transaction each.
// Both loads go into a fresh database with the collector's schema (indexes, triggers), made by
// the collector's own store. The printed ratio is collector events/s over bulk events/s (goal ≥ 0.5).

#include <benchmark/benchmark.h>
#include <httplib.h>
#include <libpq-fe.h>
#include <sqlite3.h>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <memory>
#include <nlohmann/json.hpp>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include "apps/event-collector/collector/CollectorServer.h"
#include "apps/event-collector/collector/CollectorStore.h"
#include "apps/event-collector/collector/PostgresStore.h"
#include "bench/event_collector/ServedCollector.h"
#include "bench/support/Compare.h"
#include "engine/files/TempFolder.h"
#include "tests/apps/event-collector/PostgresServer.h"

namespace {

using namespace ORV::Tools::EventCollector;
using Clock = std::chrono::steady_clock;

constexpr int kClients = 50, kEventsPerClient = 2000, kBatch = 100;
constexpr int kEvents = kClients * kEventsPerClient;
const std::string kKey = std::string(60, 'K') + "ab12";

struct Batch {
  std::string body, ids;                       // as posted
  std::vector<std::vector<std::string>> rows;  // as stored: the 17 columns ("\x01" for NULL)
};
const std::string kNull = "\x01";

// Client c's batches: level events of one installation, each with an id.
std::vector<std::vector<Batch>> MakeBatches() {
  std::vector<std::vector<Batch>> clients(kClients);
  for (int c = 0; c < kClients; ++c) {
    char iid[40];
    std::snprintf(iid, sizeof iid, "00000000-0000-4000-8000-%012d", c + 1);
    for (int first = 0; first < kEventsPerClient; first += kBatch) {
      Batch batch;
      nlohmann::ordered_json events = nlohmann::ordered_json::array();
      for (int n = first; n < first + kBatch; ++n) {
        const bool start = n % 2 == 0;
        nlohmann::ordered_json event = {
            {"event_type", start ? "start_level" : "end_level"},
            {"value", start ? R"({"app_key":"prototype_template","levelId":)" + std::to_string(1 + n / 2 % 30) +
                                  R"(,"total_app_time":)" + std::to_string(n * 40) + "}"
                            : R"({"app_key":"prototype_template","levelId":)" + std::to_string(1 + n / 2 % 30) +
                                  R"(,"win":true,"total_played_time":)" + std::to_string(n * 40) +
                                  R"(,"level_time":38.5})"},
            {"installation_id", iid},
            {"local_ts_millis", 1'728'000'000'000LL + n * 20'000LL},
            {"online", true},
            {"vendor_id", "android-vendor-id"},
            {"apps_flyer_id", ""},
            {"os_version", "12"}};
        const std::string id = "c" + std::to_string(c) + "-" + std::to_string(n);
        batch.ids += (batch.ids.empty() ? "" : ",") + id;
        batch.rows.push_back({"1728000000000", event["event_type"], event["value"], iid,
                              std::to_string(event["local_ts_millis"].get<long long>()), "1", "android-vendor-id", "",
                              "12", event.dump(), "com.orv.monsterrun", "android", "1.0.0",
                              "com.orv.monsterrun-android-1.0.0", "***ab12", kNull, id});
        events.push_back(std::move(event));
      }
      batch.body = nlohmann::ordered_json{{"events", events}}.dump();
      clients[static_cast<std::size_t>(c)].push_back(std::move(batch));
    }
  }
  return clients;
}

const std::vector<std::vector<Batch>>& Batches() {
  static const auto batches = MakeBatches();
  return batches;
}

// Runs `client(c)` on 50 threads at once; returns the seconds until all are done.
template <typename Work>
double OnClients(Work&& client) {
  std::vector<std::thread> threads;
  const auto start = Clock::now();
  for (int c = 0; c < kClients; ++c) threads.emplace_back([&, c] { client(c); });
  for (auto& thread : threads) thread.join();
  return std::chrono::duration<double>(Clock::now() - start).count();
}

std::atomic<int> gResent{0};  // posts sent again after a lost answer, over the whole run

// A store and the collector serving it; posts not answered 200 are printed.
struct Serving {
  std::unique_ptr<EventStore> store;
  ServedCollector served;
  int port;
  explicit Serving(std::unique_ptr<EventStore> opened)
      : store(std::move(opened)),
        served(*store,
               [](const std::string& line) {
                 if (line.find(" 200 ") == std::string::npos) std::fprintf(stderr, "collector: %s\n", line.c_str());
               }),
        port(served.port) {}
};

// Posts every client's batches, client c to collector c % ports.size() and its next batch to the
// next collector; returns the seconds, or a negative number when a post was not answered 200.
double PostAll(const std::vector<int>& ports) {
  std::atomic<bool> failed{false};
  const double seconds = OnClients([&](int c) {
    std::vector<std::unique_ptr<httplib::Client>> clients;
    for (const int port : ports) {
      clients.push_back(std::make_unique<httplib::Client>("127.0.0.1", port));
      clients.back()->set_read_timeout(60);
      clients.back()->set_keep_alive(true);  // as the kit's sender reuses its connection
    }
    const httplib::Headers base{{"X-APP-ID", "com.orv.monsterrun"},
                                {"X-Device-Type", "android"},
                                {"X-App-Version", "1.0.0"},
                                {"X-App-Key", kKey},
                                {"User-Agent", "com.orv.monsterrun-android-1.0.0"}};
    std::size_t turn = static_cast<std::size_t>(c);
    for (const auto& batch : Batches()[static_cast<std::size_t>(c)]) {
      httplib::Headers headers = base;
      headers.emplace("X-Event-Ids", batch.ids);
      // As the kit's sender: a batch whose answer did not arrive is sent again (and kept once).
      auto& client = *clients[turn++ % clients.size()];
      auto answer = client.Post("/ev", headers, batch.body, "application/json");
      for (int again = 0; !answer && again < 5; ++again) {
        ++gResent;
        answer = client.Post("/ev", headers, batch.body, "application/json");
      }
      if (!answer || answer->status != 200) {
        if (!failed.exchange(true))
          std::fprintf(stderr, "ingest bench: POST /ev answered %s\n",
                       answer ? (std::to_string(answer->status) + " " + answer->body).c_str()
                              : httplib::to_string(answer.error()).c_str());
      }
    }
  });
  return failed ? -1 : seconds;
}

// COPY's text format: tabs, newlines and backslashes escaped, \N for NULL.
std::string CopyText(const std::vector<std::vector<std::string>>& rows) {
  std::string text;
  for (const auto& row : rows) {
    for (std::size_t i = 0; i < row.size(); ++i) {
      if (i) text += '\t';
      if (row[i] == kNull) {
        text += "\\N";
        continue;
      }
      for (const char ch : row[i]) {
        switch (ch) {
          case '\\':
            text += "\\\\";
            break;
          case '\t':
            text += "\\t";
            break;
          case '\n':
            text += "\\n";
            break;
          case '\r':
            text += "\\r";
            break;
          default:
            text += ch;
        }
      }
    }
    text += '\n';
  }
  return text;
}

constexpr const char* kColumns =
    "received_at_millis, event_type, value, installation_id, local_ts_millis, online, vendor_id, apps_flyer_id,"
    " os_version, fields, app_id, device_type, app_version, user_agent, app_key_hint, content_key, event_id";

// As many connections as the two collectors' pools hold: connection k loads the batches of
// clients k, k + 16, ….
double CopyAll(const std::string& address) {
  constexpr int kConnections = 2 * CollectorServer::Workers;
  std::atomic<bool> failed{false};
  std::vector<PGconn*> connections(kConnections);
  for (auto& connection : connections) {
    connection = PQconnectdb(address.c_str());
    if (PQstatus(connection) != CONNECTION_OK) {
      std::fprintf(stderr, "ingest bench: %s", PQerrorMessage(connection));
      failed = true;
    }
  }
  std::vector<std::vector<std::string>> texts(kConnections);
  for (int c = 0; c < kClients; ++c)
    for (const auto& batch : Batches()[static_cast<std::size_t>(c)])
      texts[static_cast<std::size_t>(c % kConnections)].push_back(CopyText(batch.rows));
  const std::string copy = std::string("COPY events (") + kColumns + ") FROM STDIN";
  std::vector<std::thread> threads;
  const auto start = Clock::now();
  for (int k = 0; k < kConnections; ++k) {
    threads.emplace_back([&, k] {
      PGconn* connection = connections[static_cast<std::size_t>(k)];
      for (const auto& text : texts[static_cast<std::size_t>(k)]) {
        PQclear(PQexec(connection, copy.c_str()));
        if (PQputCopyData(connection, text.data(), static_cast<int>(text.size())) != 1 ||
            PQputCopyEnd(connection, nullptr) != 1) {
          failed = true;
          return;
        }
        PGresult* result = PQgetResult(connection);
        if (PQresultStatus(result) != PGRES_COMMAND_OK) {
          std::fprintf(stderr, "COPY: %s", PQresultErrorMessage(result));
          failed = true;
        }
        PQclear(result);
        while ((result = PQgetResult(connection)) != nullptr) PQclear(result);
      }
    });
  }
  for (auto& thread : threads) thread.join();
  const double seconds = std::chrono::duration<double>(Clock::now() - start).count();
  for (PGconn* connection : connections) PQfinish(connection);
  return failed ? -1 : seconds;
}

double InsertAll(const std::string& path) {
  sqlite3* db = nullptr;
  sqlite3_open(path.c_str(), &db);
  sqlite3_busy_timeout(db, 2000);
  sqlite3_exec(db, "PRAGMA journal_mode=WAL; PRAGMA synchronous=FULL;", nullptr, nullptr, nullptr);
  sqlite3_stmt* insert = nullptr;
  sqlite3_prepare_v2(db,
                     (std::string("INSERT OR IGNORE INTO events (") + kColumns +
                      ") VALUES (?1, ?2, ?3, ?4, ?5, ?6, ?7, ?8, ?9, ?10, ?11, ?12, ?13, ?14, ?15, ?16, ?17)")
                         .c_str(),
                     -1, &insert, nullptr);
  bool failed = insert == nullptr;
  const auto start = Clock::now();
  // One writer, as SQLite has it: the clients' batches in turn, each its own transaction.
  for (int b = 0; b < kEventsPerClient / kBatch && !failed; ++b) {
    for (int c = 0; c < kClients && !failed; ++c) {
      sqlite3_exec(db, "BEGIN", nullptr, nullptr, nullptr);
      for (const auto& row : Batches()[static_cast<std::size_t>(c)][static_cast<std::size_t>(b)].rows) {
        sqlite3_reset(insert);
        for (std::size_t i = 0; i < row.size(); ++i) {
          const int at = static_cast<int>(i) + 1;
          if (row[i] == kNull)
            sqlite3_bind_null(insert, at);
          else
            sqlite3_bind_text(insert, at, row[i].data(), static_cast<int>(row[i].size()), SQLITE_STATIC);
        }
        if (sqlite3_step(insert) != SQLITE_DONE) failed = true;
      }
      if (sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr) != SQLITE_OK) failed = true;
    }
  }
  const double seconds = std::chrono::duration<double>(Clock::now() - start).count();
  sqlite3_finalize(insert);
  sqlite3_close(db);
  return failed ? -1 : seconds;
}

void Record(benchmark::State& state, double ingest, double bulk) {
  if (ingest <= 0 || bulk <= 0) {
    state.SkipWithError("a post or a bulk load failed");
    return;
  }
  state.counters["ours"] = kEvents / ingest;
  if (const int resent = gResent.exchange(0); resent > 0)
    std::fprintf(stderr, "ingest bench: %d posts sent again after an answer was lost\n", resent);
  state.counters["peer"] = kEvents / bulk;
}

void PostgresRound(benchmark::State& state) {
  static CollectorTests::PostgresServer server(/*durable=*/true);
  static int round = 0;
  if (!server.Problem().empty()) {
    state.SkipWithError(server.Problem().c_str());
    return;
  }
  for (auto _ : state) {
    ++round;
    double ingest = 0, bulk = 0;
    auto ingestSide = [&] {
      const std::string address = server.NewDatabase("ingest" + std::to_string(round));
      Serving first(std::make_unique<PostgresStore>(address, CollectorServer::Workers));
      Serving second(std::make_unique<PostgresStore>(address, CollectorServer::Workers));
      ingest = PostAll({first.port, second.port});
    };
    auto bulkSide = [&] {
      const std::string address = server.NewDatabase("copy" + std::to_string(round));
      { PostgresStore schema(address, 1); }
      bulk = CopyAll(address);
    };
    if (round % 2)
      ingestSide(), bulkSide();
    else
      bulkSide(), ingestSide();
    Record(state, ingest, bulk);
  }
}

void SqliteRound(benchmark::State& state) {
  static int round = 0;
  for (auto _ : state) {
    ++round;
    Engine::TempFolder folder{"ingest-bench"};
    double ingest = 0, bulk = 0;
    auto ingestSide = [&] {
      Serving one(std::make_unique<CollectorStore>((folder.Path() / "ingest.db").string()));
      ingest = PostAll({one.port});
    };
    auto bulkSide = [&] {
      const std::string path = (folder.Path() / "insert.db").string();
      { CollectorStore schema(path); }
      bulk = InsertAll(path);
    };
    if (round % 2)
      ingestSide(), bulkSide();
    else
      bulkSide(), ingestSide();
    Record(state, ingest, bulk);
  }
}

[[maybe_unused]] const bool kPostgres = Bench::CompareWithin(
    "collector ingest vs PostgreSQL COPY", PostgresRound,
    {.rounds = 5, .iterations = 1, .unit = benchmark::kMillisecond}, "collector events/s", "COPY events/s");
[[maybe_unused]] const bool kSqlite = Bench::CompareWithin(
    "collector ingest vs SQLite insert", SqliteRound, {.rounds = 5, .iterations = 1, .unit = benchmark::kMillisecond},
    "collector events/s", "insert events/s");

}  // namespace
