#include "apps/event-collector/collector/PostgresStore.h"

#include <libpq-fe.h>

#include <algorithm>
#include <charconv>
#include <chrono>
#include <cstring>
#include <map>
#include <memory>
#include <optional>

namespace ORV::Tools::EventCollector {
namespace {

// The same tables and fields as the SQLite store. The content key's index holds its digest: a
// B-tree entry cannot hold a long event, and a digest of the whole content identifies it as well.
// Made under an advisory lock, so collectors starting together do not race on the catalog.
constexpr const char* kSchema =
    "SELECT pg_advisory_xact_lock(7310482913);"
    "CREATE TABLE IF NOT EXISTS events ("
    " id BIGSERIAL PRIMARY KEY, received_at_millis BIGINT NOT NULL, event_type TEXT NOT NULL, value TEXT NOT NULL,"
    " installation_id TEXT, local_ts_millis BIGINT, online INTEGER, vendor_id TEXT, apps_flyer_id TEXT,"
    " os_version TEXT, fields TEXT NOT NULL, app_id TEXT, device_type TEXT, app_version TEXT, user_agent TEXT,"
    " app_key_hint TEXT);"
    // Tables made before events had a content key or a sender's id gain the columns; their rows
    // keep null there (nulls never count as equal, so old rows are never taken for repeats).
    "ALTER TABLE events ADD COLUMN IF NOT EXISTS content_key TEXT;"
    "ALTER TABLE events ADD COLUMN IF NOT EXISTS event_id TEXT;"
    "CREATE UNIQUE INDEX IF NOT EXISTS events_content_key ON events (md5(content_key));"
    "CREATE UNIQUE INDEX IF NOT EXISTS events_event_id ON events (COALESCE(installation_id, ''), event_id);"
    "CREATE TABLE IF NOT EXISTS pings ("
    " id BIGSERIAL PRIMARY KEY, received_at_millis BIGINT NOT NULL, installation_id TEXT NOT NULL,"
    " server_app_key TEXT, device_type TEXT, app_version TEXT, sdk_version TEXT);"
    "CREATE TABLE IF NOT EXISTS counters (name TEXT PRIMARY KEY, value BIGINT NOT NULL);"
    "INSERT INTO counters (name, value) VALUES ('repeats_dropped', 0) ON CONFLICT DO NOTHING;"
    // An event's value as JSON, or NULL when it is no JSON object (the figures read members only).
    "CREATE OR REPLACE FUNCTION collector_json(t TEXT) RETURNS JSONB LANGUAGE plpgsql IMMUTABLE STRICT AS $$"
    " BEGIN IF left(ltrim(t), 1) <> '{' THEN RETURN NULL; END IF; RETURN t::jsonb;"
    " EXCEPTION WHEN others THEN RETURN NULL; END $$;";

// The activity summary of the figures (see KpiSqlite.h): one row per installation, source and
// 5-minute bucket, kept inside each inserting transaction by statement triggers that fold the
// statement's new rows, in key order (concurrent posts lock the rows they share in one order).
constexpr const char* kActivitySchema =
    "CREATE TABLE activity (installation_id TEXT NOT NULL, source INTEGER NOT NULL,"
    " bucket BIGINT NOT NULL, first_ms BIGINT NOT NULL, last_ms BIGINT NOT NULL, signals BIGINT NOT NULL,"
    " skew_ms BIGINT, PRIMARY KEY (installation_id, source, bucket));"
    "INSERT INTO activity (installation_id, source, bucket, first_ms, last_ms, signals, skew_ms)"
    " SELECT installation_id, 0, local_ts_millis / 300000, MIN(local_ts_millis), MAX(local_ts_millis), COUNT(*),"
    " MIN(received_at_millis - local_ts_millis) FROM events"
    " WHERE installation_id IS NOT NULL AND local_ts_millis >= 0 GROUP BY installation_id, local_ts_millis / 300000;"
    "INSERT INTO activity (installation_id, source, bucket, first_ms, last_ms, signals, skew_ms)"
    " SELECT installation_id, 1, received_at_millis / 300000, MIN(received_at_millis), MAX(received_at_millis),"
    " COUNT(*), NULL FROM pings GROUP BY installation_id, received_at_millis / 300000;";

constexpr const char* kActivityTriggers =
    "CREATE OR REPLACE FUNCTION collector_events_activity() RETURNS TRIGGER LANGUAGE plpgsql AS $$ BEGIN"
    " INSERT INTO activity (installation_id, source, bucket, first_ms, last_ms, signals, skew_ms)"
    " SELECT installation_id, 0, local_ts_millis / 300000, MIN(local_ts_millis), MAX(local_ts_millis), COUNT(*),"
    " MIN(received_at_millis - local_ts_millis) FROM new_rows"
    " WHERE installation_id IS NOT NULL AND local_ts_millis >= 0"
    " GROUP BY installation_id, local_ts_millis / 300000 ORDER BY 1, 3"
    " ON CONFLICT (installation_id, source, bucket) DO UPDATE SET first_ms = LEAST(activity.first_ms, "
    "excluded.first_ms),"
    " last_ms = GREATEST(activity.last_ms, excluded.last_ms), signals = activity.signals + excluded.signals,"
    " skew_ms = LEAST(activity.skew_ms, excluded.skew_ms);"
    " RETURN NULL; END $$;"
    "CREATE OR REPLACE FUNCTION collector_pings_activity() RETURNS TRIGGER LANGUAGE plpgsql AS $$ BEGIN"
    " INSERT INTO activity (installation_id, source, bucket, first_ms, last_ms, signals, skew_ms)"
    " SELECT installation_id, 1, received_at_millis / 300000, MIN(received_at_millis), MAX(received_at_millis),"
    " COUNT(*), NULL FROM new_rows GROUP BY installation_id, received_at_millis / 300000 ORDER BY 1, 3"
    " ON CONFLICT (installation_id, source, bucket) DO UPDATE SET first_ms = LEAST(activity.first_ms, "
    "excluded.first_ms),"
    " last_ms = GREATEST(activity.last_ms, excluded.last_ms), signals = activity.signals + excluded.signals;"
    " RETURN NULL; END $$;"
    "CREATE OR REPLACE TRIGGER events_activity AFTER INSERT ON events REFERENCING NEW TABLE AS new_rows"
    " FOR EACH STATEMENT EXECUTE FUNCTION collector_events_activity();"
    "CREATE OR REPLACE TRIGGER pings_activity AFTER INSERT ON pings REFERENCING NEW TABLE AS new_rows"
    " FOR EACH STATEMENT EXECUTE FUNCTION collector_pings_activity();"
    "CREATE INDEX IF NOT EXISTS events_kpi_installs ON events (event_type, installation_id, local_ts_millis);";

constexpr const char* kEventColumns =
    "received_at_millis, event_type, value, installation_id, local_ts_millis, online, vendor_id, apps_flyer_id,"
    " os_version, fields, app_id, device_type, app_version, user_agent, app_key_hint, content_key, event_id";
constexpr int kEventColumnCount = 17;
// Rows per INSERT statement: far below the protocol's 65535 parameters.
constexpr std::size_t kRowsPerStatement = 500;

constexpr Oid kInt8 = 20, kInt4 = 23, kInt2 = 21, kFloat4 = 700, kFloat8 = 701, kNumeric = 1700;

std::int64_t NowMillis() {
  using namespace std::chrono;
  return duration_cast<milliseconds>(system_clock::now().time_since_epoch()).count();
}

using Param = std::optional<std::string>;

// A failed statement: the server's message and SQLSTATE, and whether the connection is gone.
struct Failure {
  std::string message, state;
  bool lost = false;
};

struct ResultDeleter {
  void operator()(PGresult* result) const { PQclear(result); }
};
using Result = std::unique_ptr<PGresult, ResultDeleter>;

std::string Trimmed(const char* text) {
  std::string out = text ? text : "";
  while (!out.empty() && (out.back() == '\n' || out.back() == ' ')) out.pop_back();
  return out;
}

bool ConnectionLostState(const std::string& state) {
  // Connection exceptions, and the server going away: shut down, crashed, starting up.
  return state.rfind("08", 0) == 0 || state == "57P01" || state == "57P02" || state == "57P03";
}

Result Run(PGconn* connection, const std::string& sql, const std::vector<Param>& params = {},
           const std::vector<Oid>& types = {}) {
  std::vector<const char*> values;
  values.reserve(params.size());
  for (const auto& param : params) values.push_back(param ? param->c_str() : nullptr);
  PGresult* raw = params.empty() && types.empty()
                      ? PQexec(connection, sql.c_str())
                      : PQexecParams(connection, sql.c_str(), static_cast<int>(params.size()),
                                     types.empty() ? nullptr : types.data(), values.data(), nullptr, nullptr, 0);
  Result result(raw);
  const ExecStatusType status = raw ? PQresultStatus(raw) : PGRES_FATAL_ERROR;
  if (status == PGRES_COMMAND_OK || status == PGRES_TUPLES_OK) return result;
  Failure failure;
  const char* state = raw ? PQresultErrorField(raw, PG_DIAG_SQLSTATE) : nullptr;
  failure.state = state ? state : "";
  failure.message = Trimmed(raw ? PQresultErrorMessage(raw) : PQerrorMessage(connection));
  if (failure.message.empty()) failure.message = Trimmed(PQerrorMessage(connection));
  failure.lost = PQstatus(connection) != CONNECTION_OK || ConnectionLostState(failure.state);
  throw failure;
}

void RollBack(PGconn* connection) {
  if (PQstatus(connection) != CONNECTION_OK) return;
  if (PQtransactionStatus(connection) == PQTRANS_IDLE) return;
  PQclear(PQexec(connection, "ROLLBACK"));
}

void Commit(PGconn* connection) {
  Result result = Run(connection, "COMMIT");
  // A transaction that failed on the way answers COMMIT with ROLLBACK.
  if (std::strcmp(PQcmdStatus(result.get()), "COMMIT") != 0)
    throw Failure{"the transaction was rolled back", "", false};
}

// A field of the event as its column holds it, as the SQLite store's columns do: texts as they
// are, booleans as 1 / 0, integers in decimal; in an integer column a text only when it is an
// integer; anything else NULL.
Param TextField(const nlohmann::ordered_json& event, const char* name) {
  const auto it = event.find(name);
  if (it == event.end()) return std::nullopt;
  if (it->is_string()) return it->get<std::string>();
  if (it->is_boolean()) return std::string(it->get<bool>() ? "1" : "0");
  if (it->is_number_integer()) return it->dump();
  return std::nullopt;
}

Param IntegerField(const nlohmann::ordered_json& event, const char* name) {
  Param text = TextField(event, name);
  if (!text || text->empty()) return std::nullopt;
  std::int64_t value = 0;
  const auto [end, error] = std::from_chars(text->data(), text->data() + text->size(), value);
  if (error != std::errc() || end != text->data() + text->size()) return std::nullopt;
  return std::to_string(value);
}

// Figures' cells as KpiDatabase hands them on: integers, reals, texts or null.
nlohmann::json Cell(const PGresult* result, int row, int column) {
  if (PQgetisnull(result, row, column)) return nullptr;
  const char* text = PQgetvalue(result, row, column);
  const Oid type = PQftype(result, column);
  if (type == kInt8 || type == kInt4 || type == kInt2) return std::strtoll(text, nullptr, 10);
  if (type == kFloat4 || type == kFloat8) return std::strtod(text, nullptr);
  if (type == kNumeric) {
    if (std::strpbrk(text, ".eEN") == nullptr) return std::strtoll(text, nullptr, 10);
    return std::strtod(text, nullptr);
  }
  return std::string(text, static_cast<std::size_t>(PQgetlength(result, row, column)));
}

class PostgresKpiDatabase : public KpiDatabase {
 public:
  explicit PostgresKpiDatabase(PGconn* connection) : _connection(connection) {}
  std::vector<std::vector<nlohmann::json>> Rows(const std::string& sql,
                                                const std::vector<std::int64_t>& params) override {
    std::vector<Param> values;
    for (const std::int64_t param : params) values.emplace_back(std::to_string(param));
    const Result result = Run(_connection, sql, values, std::vector<Oid>(params.size(), kInt8));
    std::vector<std::vector<nlohmann::json>> rows(static_cast<std::size_t>(PQntuples(result.get())));
    for (int r = 0; r < PQntuples(result.get()); ++r)
      for (int c = 0; c < PQnfields(result.get()); ++c)
        rows[static_cast<std::size_t>(r)].push_back(Cell(result.get(), r, c));
    return rows;
  }

 private:
  PGconn* _connection;
};

// The members the figures read, with the types SQLite's json_type tells apart: an integer level
// (a number written without fraction or exponent), a boolean win, numbers, a text currency.
const KpiDialect& PostgresDialect() {
  static const KpiDialect dialect = [] {
    auto typed = [](const char* name, const char* type, const std::string& then) {
      return std::string("(CASE WHEN jsonb_typeof(collector_json(value) -> '") + name + "') = '" + type + "'" + then +
             " END)";
    };
    auto member = [](const char* name) { return std::string("(collector_json(value) ->> '") + name + "')"; };
    KpiDialect d;
    d.levelId = typed("levelId", "number",
                      " AND " + member("levelId") + " ~ '^-?[0-9]{1,18}$' THEN " + member("levelId") + "::BIGINT");
    d.win = typed("win", "boolean", " THEN " + member("win"));
    d.levelTime = typed("level_time", "number", " THEN " + member("level_time") + "::DOUBLE PRECISION");
    d.playedTime = typed("total_played_time", "number", " THEN " + member("total_played_time") + "::DOUBLE PRECISION");
    d.currency = typed("currency", "string", " THEN " + member("currency"));
    d.price = typed("price", "number", " THEN " + member("price") + "::DOUBLE PRECISION");
    return d;
  }();
  return dialect;
}

}  // namespace

// A pooled connection, handed back when the lease ends: kept when healthy, closed otherwise.
class PostgresStore::Lease {
 public:
  explicit Lease(PostgresStore& store) : _store(store), _connection(store.Acquire(_fresh)) {}
  ~Lease() { _store.Release(_connection, !_discard && PQstatus(_connection) == CONNECTION_OK); }
  Lease(const Lease&) = delete;
  Lease& operator=(const Lease&) = delete;
  PGconn* get() const { return _connection; }
  bool fresh() const { return _fresh; }
  /// Closes the connection at the end of the lease instead of keeping it.
  void Discard() { _discard = true; }

 private:
  PostgresStore& _store;
  bool _fresh = false, _discard = false;
  PGconn* _connection;
};

std::string PostgresStore::MaskedAddress(const std::string& address) {
  char* error = nullptr;
  PQconninfoOption* options = PQconninfoParse(address.c_str(), &error);
  if (!options) {
    PQfreemem(error);
    return "postgresql://(an address that cannot be read)";
  }
  std::map<std::string, std::string> set;
  for (PQconninfoOption* option = options; option->keyword; ++option)
    if (option->val && *option->val) set[option->keyword] = option->val;
  PQconninfoFree(options);
  std::string shown = "postgresql://";
  if (set.count("user")) shown += set["user"];
  if (set.count("password")) shown += ":***";
  if (set.count("user") || set.count("password")) shown += "@";
  shown += set.count("host") ? set["host"] : set.count("hostaddr") ? set["hostaddr"] : "";
  if (set.count("port")) shown += ":" + set["port"];
  if (set.count("dbname")) shown += "/" + set["dbname"];
  return shown;
}

PostgresStore::PostgresStore(std::string address, int connections)
    : _address(std::move(address)), _shown(MaskedAddress(_address)), _most(std::max(1, connections)) {
  PGconn* connection = Connect();
  if (PQstatus(connection) != CONNECTION_OK) {
    const std::string reason = Trimmed(PQerrorMessage(connection));
    PQfinish(connection);
    throw StoreError("cannot connect to the collector database " + _shown + ": " + reason);
  }
  try {
    Run(connection, "BEGIN");
    Run(connection, kSchema);
    const Result exists = Run(connection, "SELECT to_regclass('activity') IS NOT NULL");
    if (std::strcmp(PQgetvalue(exists.get(), 0, 0), "t") != 0) Run(connection, kActivitySchema);
    Run(connection, kActivityTriggers);
    // The signal runs, clock offsets, sessions and the other summaries are views here.
    Run(connection, "CREATE OR REPLACE VIEW signal_runs AS " + SignalRunsFromActivitySql());
    Run(connection, "CREATE OR REPLACE VIEW install_skew AS " + InstallSkewFromActivitySql());
    Run(connection, "CREATE OR REPLACE VIEW install_sessions AS " + SessionsFromRunsSql("1 = 1"));
    Run(connection, "CREATE OR REPLACE VIEW install_play AS " + InstallPlaySql(PostgresDialect()));
    Run(connection, "CREATE OR REPLACE VIEW install_last_start AS " + InstallLastStartSql(PostgresDialect()));
    Run(connection, "CREATE OR REPLACE VIEW level_counts AS " + LevelCountsSql(PostgresDialect()));
    Run(connection, "CREATE OR REPLACE VIEW event_count AS SELECT COUNT(*) AS n FROM events");
    Run(connection,
        "CREATE OR REPLACE VIEW install_days AS SELECT installation_id, day, COUNT(*) AS sessions FROM (SELECT"
        " installation_id, generate_series(t0 / 86400000, t1 / 86400000) AS day FROM install_sessions) d"
        " GROUP BY installation_id, day");
    Run(connection,
        "CREATE OR REPLACE VIEW install_firsts AS SELECT installation_id, MIN(day) AS day FROM install_days"
        " GROUP BY installation_id");
    Commit(connection);
  } catch (const Failure& failure) {
    PQfinish(connection);
    throw StoreError("cannot make the collector's tables in " + _shown + ": " + failure.message);
  }
  _idle.push_back(connection);
  _open = 1;
}

PostgresStore::~PostgresStore() {
  for (PGconn* connection : _idle) PQfinish(connection);
}

PGconn* PostgresStore::Connect() const {
  // Defaults the address may override (the expanded address comes last): a server that does not
  // answer is given up after a few seconds, and so is a connection whose packets go unanswered.
  const char* keywords[] = {"connect_timeout", "tcp_user_timeout", "application_name", "dbname", nullptr};
  const char* values[] = {"5", "15000", "event-collector", _address.c_str(), nullptr};
  PGconn* connection = PQconnectdbParams(keywords, values, 1);
  // The server's notices ("relation already exists, skipping") are no news to a collector.
  PQsetNoticeProcessor(
      connection, [](void*, const char*) {}, nullptr);
  return connection;
}

PGconn* PostgresStore::Acquire(bool& fresh) {
  {
    std::unique_lock lock(_mutex);
    _returned.wait(lock, [this] { return !_idle.empty() || _open < _most; });
    if (!_idle.empty()) {
      PGconn* connection = _idle.back();
      _idle.pop_back();
      fresh = false;
      return connection;
    }
    ++_open;
  }
  PGconn* connection = Connect();
  if (PQstatus(connection) != CONNECTION_OK) {
    const std::string reason = Trimmed(PQerrorMessage(connection));
    PQfinish(connection);
    {
      std::lock_guard lock(_mutex);
      --_open;
    }
    _returned.notify_one();
    throw StoreUnavailableError("the collector database " + _shown + " is out of reach: " + reason);
  }
  fresh = true;
  return connection;
}

void PostgresStore::Release(PGconn* connection, bool keep) {
  {
    std::lock_guard lock(_mutex);
    if (keep) {
      _idle.push_back(connection);
    } else {
      PQfinish(connection);
      --_open;
    }
  }
  _returned.notify_one();
}

template <typename Work>
auto PostgresStore::WithConnection(const char* what, Work&& work) {
  int deadlocks = 0;
  // Each pooled connection may have gone stale; past that many, the failure is the server's.
  for (int stale = 0;;) {
    Lease lease(*this);
    try {
      return work(lease.get());
    } catch (const Failure& failure) {
      RollBack(lease.get());
      if (failure.lost) lease.Discard();
      // A connection that sat in the pool while the server restarted fails on its first use:
      // the work is done again on a new one. Deadlocks between posts sharing rows: again.
      if (failure.lost && !lease.fresh() && ++stale <= _most) continue;
      if ((failure.state == "40P01" || failure.state == "40001") && ++deadlocks < 3) continue;
      if (failure.lost)
        throw StoreUnavailableError(std::string("the collector database ") + _shown + " went away while " + what +
                                    ": " + failure.message);
      throw StoreError(std::string("collector database: ") + what + ": " + failure.message);
    } catch (...) {
      RollBack(lease.get());
      throw;
    }
  }
}

std::int64_t PostgresStore::AddEvents(const BatchHeaders& headers, const std::vector<nlohmann::ordered_json>& events) {
  const std::string now = std::to_string(NowMillis());
  return WithConnection("storing a batch", [&](PGconn* connection) {
    Run(connection, "BEGIN");
    std::int64_t stored = 0;
    for (std::size_t first = 0; first < events.size(); first += kRowsPerStatement) {
      const std::size_t last = std::min(events.size(), first + kRowsPerStatement);
      std::string sql = std::string("INSERT INTO events (") + kEventColumns + ") VALUES ";
      std::vector<Param> params;
      params.reserve((last - first) * kEventColumnCount);
      for (std::size_t i = first; i < last; ++i) {
        const auto& event = events[i];
        sql += i == first ? "(" : ", (";
        for (int c = 1; c <= kEventColumnCount; ++c)
          sql += (c == 1 ? "$" : ", $") + std::to_string(params.size() + static_cast<std::size_t>(c));
        sql += ")";
        params.insert(
            params.end(),
            {now, TextField(event, "event_type"), TextField(event, "value"), TextField(event, "installation_id"),
             IntegerField(event, "local_ts_millis"), IntegerField(event, "online"), TextField(event, "vendor_id"),
             TextField(event, "apps_flyer_id"), TextField(event, "os_version"), event.dump(), headers.appId,
             headers.deviceType, headers.appVersion, headers.userAgent, headers.appKeyHint,
             // One key or the other: an event named by its sender is a repeat only of the same id.
             headers.eventIds.empty() ? Param(event.dump()) : std::nullopt,
             headers.eventIds.empty() ? std::nullopt : Param(headers.eventIds[i])});
      }
      sql += " ON CONFLICT DO NOTHING";
      const Result result = Run(connection, sql, params);
      stored += std::strtoll(PQcmdTuples(result.get()), nullptr, 10);
    }
    const std::int64_t repeats = static_cast<std::int64_t>(events.size()) - stored;
    // Touched only when there are repeats: a counter row every post updated would queue all the
    // collectors' commits behind its lock.
    if (repeats > 0)
      Run(connection, "UPDATE counters SET value = value + $1 WHERE name = 'repeats_dropped'",
          {std::to_string(repeats)}, {kInt8});
    Commit(connection);
    return repeats;
  });
}

void PostgresStore::AddPing(const PingHeaders& headers) {
  const std::string now = std::to_string(NowMillis());
  WithConnection("storing a ping", [&](PGconn* connection) {
    Run(connection,
        "INSERT INTO pings (received_at_millis, installation_id, server_app_key, device_type, app_version, sdk_version)"
        " VALUES ($1, $2, $3, $4, $5, $6)",
        {now, headers.installationId, headers.serverAppKey, headers.deviceType, headers.appVersion,
         headers.sdkVersion});
    return 0;
  });
}

nlohmann::ordered_json PostgresStore::Stats() {
  return WithConnection("reading the statistics", [&](PGconn* connection) {
    Run(connection, "BEGIN ISOLATION LEVEL REPEATABLE READ READ ONLY");
    nlohmann::ordered_json stats;
    auto countBy = [connection](const char* sql, nlohmann::ordered_json& into) {
      into = nlohmann::ordered_json::object();
      std::int64_t total = 0;
      const Result result = Run(connection, sql);
      for (int r = 0; r < PQntuples(result.get()); ++r) {
        const std::int64_t count = std::strtoll(PQgetvalue(result.get(), r, 1), nullptr, 10);
        into[PQgetvalue(result.get(), r, 0)] = count;
        total += count;
      }
      return total;
    };
    nlohmann::ordered_json events, pings;
    // Byte order, as SQLite sorts: the same answer whatever the database's collation.
    const std::int64_t totalEvents = countBy(
        "SELECT event_type, COUNT(*) FROM events GROUP BY event_type ORDER BY event_type COLLATE \"C\"", events);
    const std::int64_t totalPings = countBy(
        "SELECT installation_id, COUNT(*) FROM pings GROUP BY installation_id ORDER BY installation_id COLLATE \"C\"",
        pings);
    const Result repeats = Run(connection, "SELECT value FROM counters WHERE name = 'repeats_dropped'");
    Commit(connection);
    stats["events"] = events;
    stats["pings"] = pings;
    stats["total_events"] = totalEvents;
    stats["total_pings"] = totalPings;
    stats["repeats_dropped"] =
        PQntuples(repeats.get()) > 0 ? std::strtoll(PQgetvalue(repeats.get(), 0, 0), nullptr, 10) : 0;
    return stats;
  });
}

nlohmann::ordered_json PostgresStore::Kpis(const KpiRange& range) {
  return WithConnection("computing the figures", [&](PGconn* connection) {
    Run(connection, "BEGIN ISOLATION LEVEL REPEATABLE READ READ ONLY");
    PostgresKpiDatabase database(connection);
    nlohmann::ordered_json kpis = ComputeKpis(database, PostgresDialect(), range);
    Commit(connection);
    return kpis;
  });
}

}  // namespace ORV::Tools::EventCollector
