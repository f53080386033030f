#include "apps/event-collector/collector/KpiSqlite.h"

#include <cctype>
#include <memory>
#include <string>

#include "apps/event-collector/collector/CollectorStore.h"

namespace ORV::Tools::EventCollector {
namespace {

void Exec(sqlite3* db, const std::string& sql) {
  if (sqlite3_exec(db, sql.c_str(), nullptr, nullptr, nullptr) != SQLITE_OK)
    throw StoreError(std::string("collector database: ") + sqlite3_errmsg(db));
}

bool TableExists(sqlite3* db, const char* name) {
  sqlite3_stmt* statement = nullptr;
  if (sqlite3_prepare_v2(db, "SELECT 1 FROM sqlite_master WHERE type = 'table' AND name = ?1", -1, &statement,
                         nullptr) != SQLITE_OK)
    throw StoreError(std::string("collector database: ") + sqlite3_errmsg(db));
  sqlite3_bind_text(statement, 1, name, -1, SQLITE_STATIC);
  const bool exists = sqlite3_step(statement) == SQLITE_ROW;
  sqlite3_finalize(statement);
  return exists;
}

// An event joins the bucket of its device time; a ping that of its reception time. A bucket is
// 5 minutes long, so all the signals in it belong to one session.
constexpr const char* kActivitySchema =
    "CREATE TABLE IF NOT EXISTS activity (installation_id TEXT NOT NULL, source INTEGER NOT NULL,"
    " bucket INTEGER NOT NULL, first_ms INTEGER NOT NULL, last_ms INTEGER NOT NULL, signals INTEGER NOT NULL,"
    " skew_ms INTEGER, PRIMARY KEY (installation_id, source, bucket)) WITHOUT ROWID;"
    "CREATE TRIGGER IF NOT EXISTS events_activity AFTER INSERT ON events"
    " WHEN NEW.installation_id IS NOT NULL AND typeof(NEW.local_ts_millis) = 'integer' AND NEW.local_ts_millis >= 0"
    " BEGIN INSERT INTO activity (installation_id, source, bucket, first_ms, last_ms, signals, skew_ms)"
    " VALUES (NEW.installation_id, 0, NEW.local_ts_millis / 300000, NEW.local_ts_millis, NEW.local_ts_millis, 1,"
    " NEW.received_at_millis - NEW.local_ts_millis)"
    " ON CONFLICT (installation_id, source, bucket) DO UPDATE SET first_ms = MIN(first_ms, excluded.first_ms),"
    " last_ms = MAX(last_ms, excluded.last_ms), signals = signals + 1, skew_ms = MIN(skew_ms, excluded.skew_ms); END;"
    "CREATE TRIGGER IF NOT EXISTS pings_activity AFTER INSERT ON pings"
    " BEGIN INSERT INTO activity (installation_id, source, bucket, first_ms, last_ms, signals, skew_ms)"
    " VALUES (NEW.installation_id, 1, NEW.received_at_millis / 300000, NEW.received_at_millis, NEW.received_at_millis,"
    " 1, NULL)"
    " ON CONFLICT (installation_id, source, bucket) DO UPDATE SET first_ms = MIN(first_ms, excluded.first_ms),"
    " last_ms = MAX(last_ms, excluded.last_ms), signals = signals + 1; END;";

// The signal runs and sessions (see KpiQueries.h): a new signal at time T merges every run (or
// session) of its installation that it lies within a session gap of — those and the signal are one
// run now. `near` selects them, the first statement inserts the merged one and the second deletes
// the others.
std::string Merge(const std::string& table, const std::string& where, const std::string& t) {
  const std::string near = " FROM " + table + " WHERE installation_id = NEW.installation_id" + where + " AND t1 > " +
                           t + " - 300000 AND t0 < " + t + " + 300000";
  const std::string columns = where.empty() ? "" : ", source";
  const std::string value = where.empty() ? "" : ", " + where.substr(where.rfind('=') + 2);
  return "INSERT INTO " + table + " (installation_id" + columns + ", t0, t1) SELECT NEW.installation_id" + value +
         ", MIN(COALESCE(MIN(t0), " + t + "), " + t + "), MAX(COALESCE(MAX(t1), " + t + "), " + t + ")" + near +
         "; DELETE" + near + " AND rowid <> last_insert_rowid();";
}

constexpr const char* kEventsWhen =
    " WHEN NEW.installation_id IS NOT NULL AND typeof(NEW.local_ts_millis) = 'integer' AND NEW.local_ts_millis >= 0";

// An event joins its installation's event runs and may lower its clock offset (the smallest
// reception - device time); when the offset the sessions were built with is no longer the
// installation's, its sessions are built again from its runs. Then the event joins its session.
// A ping joins its installation's ping runs, and its session at reception time - offset.
std::string SessionsSchema() {
  const std::string stale =
      "EXISTS (SELECT 1 FROM install_skew WHERE installation_id = NEW.installation_id AND sessions_skew_ms IS NOT "
      "skew_ms)";
  return "DROP TRIGGER IF EXISTS events_runs; DROP TRIGGER IF EXISTS pings_runs; DROP TRIGGER IF EXISTS events_skew;"
         "CREATE TABLE IF NOT EXISTS signal_runs (installation_id TEXT NOT NULL, source INTEGER NOT NULL,"
         " t0 INTEGER NOT NULL, t1 INTEGER NOT NULL);"
         "CREATE INDEX IF NOT EXISTS signal_runs_near ON signal_runs (installation_id, source, t1, t0);"
         "CREATE TABLE IF NOT EXISTS install_skew (installation_id TEXT PRIMARY KEY, skew_ms INTEGER,"
         " sessions_skew_ms INTEGER);"
         "CREATE TABLE IF NOT EXISTS install_sessions (installation_id TEXT NOT NULL, t0 INTEGER NOT NULL,"
         " t1 INTEGER NOT NULL);"
         "CREATE INDEX IF NOT EXISTS install_sessions_near ON install_sessions (installation_id, t1, t0);"
         "CREATE TRIGGER IF NOT EXISTS events_sessions AFTER INSERT ON events" +
         std::string(kEventsWhen) + " BEGIN " + Merge("signal_runs", " AND source = 0", "NEW.local_ts_millis") +
         " INSERT INTO install_skew (installation_id, skew_ms) VALUES (NEW.installation_id,"
         " NEW.received_at_millis - NEW.local_ts_millis) ON CONFLICT (installation_id) DO UPDATE SET"
         " skew_ms = MIN(skew_ms, excluded.skew_ms);"
         " DELETE FROM install_sessions WHERE installation_id = NEW.installation_id AND " +
         stale +
         ";"
         " INSERT INTO install_sessions (installation_id, t0, t1) " +
         SessionsFromRunsSql("r.installation_id = NEW.installation_id AND " + stale) +
         ";"
         " UPDATE install_skew SET sessions_skew_ms = skew_ms WHERE installation_id = NEW.installation_id;" +
         Merge("install_sessions", "", "NEW.local_ts_millis") +
         " END;"
         "CREATE TRIGGER IF NOT EXISTS pings_sessions AFTER INSERT ON pings BEGIN " +
         Merge("signal_runs", " AND source = 1", "NEW.received_at_millis") +
         Merge("install_sessions", "",
               "(NEW.received_at_millis - COALESCE((SELECT skew_ms FROM install_skew"
               " WHERE installation_id = NEW.installation_id), 0))") +
         " END;";
}

// An expression over an event's columns (value, local_ts_millis), over the new row's instead.
std::string OnNew(std::string expression) {
  for (const std::string column : {"value", "local_ts_millis"}) {
    for (std::size_t at = expression.find(column); at != std::string::npos; at = expression.find(column, at + 1)) {
      const char before = at == 0 ? ' ' : expression[at - 1];
      if (std::isalnum(static_cast<unsigned char>(before)) || before == '_' || before == '.') continue;
      expression.insert(at, "NEW.");
      at += 4;
    }
  }
  return expression;
}

// An installation's largest reported play time and the sum of its level times, and its latest
// start (the highest level of those at that time), kept per event.
std::string PlaySchema() {
  const KpiDialect& d = SqliteDialect();
  return "CREATE TABLE IF NOT EXISTS install_play (installation_id TEXT PRIMARY KEY, played, level_time);"
         "CREATE TRIGGER IF NOT EXISTS events_play AFTER INSERT ON events" +
         std::string(kEventsWhen) +
         " AND NEW.event_type IN ('application_start', 'start_level', 'end_level') BEGIN"
         " INSERT INTO install_play (installation_id, played, level_time) VALUES (NEW.installation_id, " +
         OnNew(d.playedTime) + ", CASE WHEN NEW.event_type = 'end_level' THEN " + OnNew(d.levelTime) +
         " END) ON CONFLICT (installation_id) DO UPDATE SET played = COALESCE(MAX(played, excluded.played), played,"
         " excluded.played), level_time = COALESCE(level_time + excluded.level_time, level_time, excluded.level_time);"
         " END;"
         "CREATE TABLE IF NOT EXISTS install_last_start (installation_id TEXT PRIMARY KEY, t INTEGER, level);"
         "CREATE TRIGGER IF NOT EXISTS events_last_start AFTER INSERT ON events WHEN NEW.installation_id IS NOT NULL"
         " AND typeof(NEW.local_ts_millis) = 'integer' AND NEW.event_type = 'start_level' AND " +
         OnNew(d.levelId) +
         " IS NOT NULL BEGIN INSERT INTO install_last_start (installation_id, t, level) VALUES"
         " (NEW.installation_id, NEW.local_ts_millis, " +
         OnNew(d.levelId) +
         ") ON CONFLICT (installation_id) DO UPDATE SET level = CASE WHEN excluded.t > t THEN excluded.level"
         " WHEN excluded.t = t THEN MAX(level, excluded.level) ELSE level END, t = MAX(t, excluded.t); END;";
}

// The days from a session row's first to its last, as a JSON array of as many zeros: json_each
// numbers them 0, 1, … (key), one row per day, where a trigger can use no recursive query.
std::string SessionDays(const std::string& row) {
  return "json_each('[' || substr(replace(hex(zeroblob(" + row + ".t1 / 86400000 - " + row +
         ".t0 / 86400000 + 1)), '00', ',0'), 2) || ']')";
}

// The device days each installation was seen on, with the number of its sessions reaching into
// each (a day goes when its last session does), and its first; the stored events' number, and the
// counts per level, kept per session and per event.
std::string CountsSchema() {
  const KpiDialect& d = SqliteDialect();
  const std::string level = OnNew(d.levelId);
  auto counted = [](const std::string& condition) { return "CASE WHEN " + condition + " THEN 1 ELSE 0 END"; };
  return "CREATE TABLE IF NOT EXISTS install_days (installation_id TEXT NOT NULL, day INTEGER NOT NULL,"
         " sessions INTEGER NOT NULL, PRIMARY KEY (installation_id, day)) WITHOUT ROWID;"
         "CREATE INDEX IF NOT EXISTS install_days_day ON install_days (day);"
         "CREATE TRIGGER IF NOT EXISTS install_sessions_days_added AFTER INSERT ON install_sessions BEGIN"
         " INSERT INTO install_days (installation_id, day, sessions) SELECT NEW.installation_id, NEW.t0 / 86400000 +"
         " key, 1 FROM " +
         SessionDays("NEW") +
         " WHERE 1 ON CONFLICT (installation_id, day) DO UPDATE SET sessions = sessions + 1; END;"
         "CREATE TRIGGER IF NOT EXISTS install_sessions_days_removed AFTER DELETE ON install_sessions BEGIN"
         " UPDATE install_days SET sessions = sessions - 1 WHERE installation_id = OLD.installation_id"
         " AND day BETWEEN OLD.t0 / 86400000 AND OLD.t1 / 86400000;"
         " DELETE FROM install_days WHERE installation_id = OLD.installation_id"
         " AND day BETWEEN OLD.t0 / 86400000 AND OLD.t1 / 86400000 AND sessions <= 0; END;"
         "CREATE TABLE IF NOT EXISTS install_firsts (installation_id TEXT PRIMARY KEY, day INTEGER NOT NULL)"
         " WITHOUT ROWID;"
         "CREATE INDEX IF NOT EXISTS install_firsts_day ON install_firsts (day);"
         "CREATE TRIGGER IF NOT EXISTS install_days_first_added AFTER INSERT ON install_days BEGIN"
         " INSERT INTO install_firsts (installation_id, day) VALUES (NEW.installation_id, NEW.day)"
         " ON CONFLICT (installation_id) DO UPDATE SET day = MIN(day, excluded.day); END;"
         "CREATE TRIGGER IF NOT EXISTS install_days_first_removed AFTER DELETE ON install_days"
         " WHEN OLD.day = (SELECT day FROM install_firsts WHERE installation_id = OLD.installation_id) BEGIN"
         " DELETE FROM install_firsts WHERE installation_id = OLD.installation_id;"
         " INSERT INTO install_firsts (installation_id, day) SELECT installation_id, MIN(day) FROM install_days"
         " WHERE installation_id = OLD.installation_id GROUP BY installation_id; END;"
         "CREATE TABLE IF NOT EXISTS event_count (n INTEGER NOT NULL);"
         "CREATE TRIGGER IF NOT EXISTS events_counted AFTER INSERT ON events BEGIN UPDATE event_count SET n = n + 1;"
         " END;"
         "CREATE TRIGGER IF NOT EXISTS events_uncounted AFTER DELETE ON events BEGIN UPDATE event_count SET n = n - 1;"
         " END;"
         "CREATE TABLE IF NOT EXISTS level_counts (level PRIMARY KEY, starts INTEGER NOT NULL,"
         " wins INTEGER NOT NULL, losses INTEGER NOT NULL, timed INTEGER NOT NULL);"
         "CREATE TRIGGER IF NOT EXISTS events_level_counts AFTER INSERT ON events WHEN NEW.event_type IN"
         " ('start_level', 'end_level') AND " +
         level + " IS NOT NULL AND " + OnNew(WholeTimeSql) +
         " BEGIN INSERT INTO level_counts (level, starts, wins, losses, timed) VALUES (" + level + ", " +
         counted("NEW.event_type = 'start_level'") + ", " +
         counted("NEW.event_type = 'end_level' AND " + OnNew(d.win) + " = 'true'") + ", " +
         counted("NEW.event_type = 'end_level' AND " + OnNew(d.win) + " = 'false'") + ", " +
         counted("NEW.event_type = 'end_level' AND " + OnNew(d.levelTime) + " IS NOT NULL") +
         ") ON CONFLICT (level) DO UPDATE SET starts = starts + excluded.starts, wins = wins + excluded.wins,"
         " losses = losses + excluded.losses, timed = timed + excluded.timed; END;";
}

constexpr const char* kActivityFill =
    "INSERT INTO activity (installation_id, source, bucket, first_ms, last_ms, signals, skew_ms)"
    " SELECT installation_id, 0, local_ts_millis / 300000, MIN(local_ts_millis), MAX(local_ts_millis), COUNT(*),"
    " MIN(received_at_millis - local_ts_millis) FROM events"
    " WHERE installation_id IS NOT NULL AND typeof(local_ts_millis) = 'integer' AND local_ts_millis >= 0"
    " GROUP BY installation_id, local_ts_millis / 300000;"
    "INSERT INTO activity (installation_id, source, bucket, first_ms, last_ms, signals, skew_ms)"
    " SELECT installation_id, 1, received_at_millis / 300000, MIN(received_at_millis), MAX(received_at_millis),"
    " COUNT(*), NULL FROM pings GROUP BY installation_id, received_at_millis / 300000;";

}  // namespace

void PrepareKpiSchema(sqlite3* db) {
  const KpiDialect& d = SqliteDialect();
  const bool fill = !TableExists(db, "activity");
  const bool fillSessions = !TableExists(db, "install_sessions");
  const bool fillPlay = !TableExists(db, "install_play");
  const bool fillLastStart = !TableExists(db, "install_last_start");
  Exec(db, "BEGIN");
  try {
    Exec(db, kActivitySchema);
    if (fill) Exec(db, kActivityFill);
    if (fillSessions) Exec(db, "DROP TABLE IF EXISTS signal_runs; DROP TABLE IF EXISTS install_skew");
    Exec(db, SessionsSchema());
    if (fillSessions) {
      Exec(db, "INSERT INTO signal_runs (installation_id, source, t0, t1) " + SignalRunsFromActivitySql());
      Exec(db,
           "INSERT INTO install_skew (installation_id, skew_ms, sessions_skew_ms) SELECT installation_id, skew_ms,"
           " skew_ms FROM (" +
               InstallSkewFromActivitySql() + ") k");
      Exec(db, "INSERT INTO install_sessions (installation_id, t0, t1) " + SessionsFromRunsSql("1 = 1"));
    }
    Exec(db, PlaySchema());
    if (fillPlay) Exec(db, "INSERT INTO install_play (installation_id, played, level_time) " + InstallPlaySql(d));
    if (fillLastStart) Exec(db, "INSERT INTO install_last_start (installation_id, t, level) " + InstallLastStartSql(d));
    // Databases written before the days, the event count and the level counts were kept gain them
    // from the stored rows (and the days again whenever the sessions were just rebuilt).
    const bool fillDays = fillSessions || !TableExists(db, "install_days");
    const bool fillFirsts = fillDays || !TableExists(db, "install_firsts");
    const bool fillCount = !TableExists(db, "event_count");
    const bool fillLevels = !TableExists(db, "level_counts");
    Exec(db, CountsSchema());
    if (fillDays)
      Exec(db,
           "DELETE FROM install_days; INSERT INTO install_days (installation_id, day, sessions) SELECT"
           " s.installation_id, s.t0 / 86400000 + d.key, COUNT(*) FROM install_sessions s, " +
               SessionDays("s") + " d GROUP BY 1, 2");
    if (fillFirsts)
      Exec(db,
           "DELETE FROM install_firsts; INSERT INTO install_firsts (installation_id, day) SELECT installation_id,"
           " MIN(day) FROM install_days GROUP BY installation_id");
    if (fillCount) Exec(db, "INSERT INTO event_count (n) SELECT COUNT(*) FROM events");
    if (fillLevels) Exec(db, "INSERT INTO level_counts (level, starts, wins, losses, timed) " + LevelCountsSql(d));
    // Session lengths and play times are read by rank, and the latest starts per level, in index order.
    Exec(db,
         "CREATE INDEX IF NOT EXISTS install_sessions_length ON install_sessions (t1 - t0);"
         "CREATE INDEX IF NOT EXISTS install_last_start_level ON install_last_start (level);"
         "CREATE INDEX IF NOT EXISTS install_play_seconds ON install_play " +
             std::string(InstallPlaySecondsSql));
    // Level counts and level times read in level order; play time and the latest starts read per
    // installation. Both cover what their statements read, so no event's JSON is parsed again.
    Exec(db, "CREATE INDEX IF NOT EXISTS events_kpi_levels ON events (event_type, " + d.levelId + ", " + d.levelTime +
                 ", " + d.win + ", local_ts_millis)");
    // The purchases, the few events of their type, with their currency and price.
    Exec(db, "CREATE INDEX IF NOT EXISTS events_kpi_purchases ON events (event_type, COALESCE(" + d.currency +
                 ", ''), " + d.price + ", local_ts_millis) WHERE event_type = 'inapp_purchased'");
    Exec(db,
         "CREATE INDEX IF NOT EXISTS events_kpi_installs ON events (event_type, installation_id, local_ts_millis, " +
             d.levelId + ", " + d.playedTime + ", " + d.levelTime + ")");
    Exec(db, "COMMIT");
  } catch (...) {
    sqlite3_exec(db, "ROLLBACK", nullptr, nullptr, nullptr);
    throw;
  }
}

std::vector<std::vector<nlohmann::json>> SqliteKpiDatabase::Rows(const std::string& sql,
                                                                 const std::vector<std::int64_t>& params) {
  sqlite3_stmt* raw = nullptr;
  if (sqlite3_prepare_v2(_db, sql.c_str(), -1, &raw, nullptr) != SQLITE_OK)
    throw StoreError(std::string("collector database: ") + sqlite3_errmsg(_db));
  const std::unique_ptr<sqlite3_stmt, int (*)(sqlite3_stmt*)> statement(raw, sqlite3_finalize);
  for (std::size_t i = 0; i < params.size(); ++i) {
    const int index = sqlite3_bind_parameter_index(raw, ("$" + std::to_string(i + 1)).c_str());
    if (index > 0) sqlite3_bind_int64(raw, index, params[i]);
  }
  std::vector<std::vector<nlohmann::json>> rows;
  int step;
  while ((step = sqlite3_step(raw)) == SQLITE_ROW) {
    std::vector<nlohmann::json> row;
    const int columns = sqlite3_column_count(raw);
    row.reserve(static_cast<std::size_t>(columns));
    for (int c = 0; c < columns; ++c) {
      switch (sqlite3_column_type(raw, c)) {
        case SQLITE_INTEGER:
          row.emplace_back(sqlite3_column_int64(raw, c));
          break;
        case SQLITE_FLOAT:
          row.emplace_back(sqlite3_column_double(raw, c));
          break;
        case SQLITE_NULL:
          row.emplace_back(nullptr);
          break;
        default: {
          const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(raw, c));
          row.emplace_back(std::string(text ? text : "", static_cast<std::size_t>(sqlite3_column_bytes(raw, c))));
        }
      }
    }
    rows.push_back(std::move(row));
  }
  if (step != SQLITE_DONE) throw StoreError(std::string("collector database: ") + sqlite3_errmsg(_db));
  return rows;
}

}  // namespace ORV::Tools::EventCollector
