#include "apps/event-collector/collector/CollectorStore.h"

#include <sqlite3.h>
#include <sys/stat.h>

#include <cerrno>
#include <chrono>
#include <cstring>
#include <memory>

#include "apps/event-collector/collector/KpiSqlite.h"

namespace ORV::Tools::EventCollector {
namespace {

constexpr const char* kSchema =
    "CREATE TABLE IF NOT EXISTS events ("
    " id INTEGER PRIMARY KEY, received_at_millis INTEGER NOT NULL, event_type TEXT NOT NULL, value TEXT NOT NULL,"
    " installation_id TEXT, local_ts_millis INTEGER, online INTEGER, vendor_id TEXT, apps_flyer_id TEXT,"
    " os_version TEXT, fields TEXT NOT NULL, app_id TEXT, device_type TEXT, app_version TEXT, user_agent TEXT,"
    " app_key_hint TEXT);"
    "CREATE TABLE IF NOT EXISTS pings ("
    " id INTEGER PRIMARY KEY, received_at_millis INTEGER NOT NULL, installation_id TEXT NOT NULL,"
    " server_app_key TEXT, device_type TEXT, app_version TEXT, sdk_version TEXT);"
    "CREATE TABLE IF NOT EXISTS counters (name TEXT PRIMARY KEY, value INTEGER NOT NULL);"
    "INSERT OR IGNORE INTO counters (name, value) VALUES ('repeats_dropped', 0);";

// An event's identity. A sender that names its events (X-Event-Ids) gives each one an id of its
// own: the installation id and that id make the identity, so two events of the same content are
// both kept and a batch sent again is kept once. For a sender that names none, the identity is the
// whole content (installation id, time stamp, type, value and every other field): a batch sent
// again repeats its events byte for byte, at the price of merging two events of equal content.
std::string ContentKey(const nlohmann::ordered_json& event) { return event.dump(); }

std::int64_t NowMillis() {
  using namespace std::chrono;
  return duration_cast<milliseconds>(system_clock::now().time_since_epoch()).count();
}

// SQLite's message, with the system's reason when a file operation failed: "disk I/O error" alone
// does not say that the disk is full or the file may not grow. SQLite keeps the reason only on
// some paths (not on a failed write of the database file itself); `callErrno` is errno as the
// failing call left it.
std::string Reason(sqlite3* db, int callErrno) {
  std::string reason = sqlite3_errmsg(db);
  const int code = sqlite3_errcode(db);
  if (code != SQLITE_IOERR && code != SQLITE_FULL && code != SQLITE_CANTOPEN) return reason;
  const int system = sqlite3_system_errno(db) != 0 ? sqlite3_system_errno(db) : callErrno;
  if (system != 0) reason += std::string(" (") + std::strerror(system) + ")";
  return reason;
}

struct StatementDeleter {
  void operator()(sqlite3_stmt* statement) const { sqlite3_finalize(statement); }
};
using Statement = std::unique_ptr<sqlite3_stmt, StatementDeleter>;

Statement Prepare(sqlite3* db, const char* sql) {
  sqlite3_stmt* statement = nullptr;
  errno = 0;
  if (sqlite3_prepare_v2(db, sql, -1, &statement, nullptr) != SQLITE_OK)
    throw StoreError("collector database: " + Reason(db, errno));
  return Statement(statement);
}

void BindText(sqlite3_stmt* statement, int index, const std::string& text) {
  sqlite3_bind_text(statement, index, text.data(), static_cast<int>(text.size()), SQLITE_TRANSIENT);
}

// A field of the event as its column holds it: texts and integers as they are, booleans as 0/1,
// anything else (absent, null, another type) as NULL.
void BindField(sqlite3_stmt* statement, int index, const nlohmann::ordered_json& event, const char* name) {
  const auto it = event.find(name);
  if (it == event.end())
    sqlite3_bind_null(statement, index);
  else if (it->is_string())
    BindText(statement, index, it->get<std::string>());
  else if (it->is_boolean())
    sqlite3_bind_int(statement, index, it->get<bool>() ? 1 : 0);
  else if (it->is_number_integer())
    sqlite3_bind_int64(statement, index, it->get<std::int64_t>());
  else
    sqlite3_bind_null(statement, index);
}

void Step(sqlite3* db, sqlite3_stmt* statement) {
  errno = 0;
  if (sqlite3_step(statement) != SQLITE_DONE) throw StoreError("collector database: " + Reason(db, errno));
}

}  // namespace

CollectorStore::CollectorStore(const std::string& path) : _path(path) { OpenAtPath(); }

void CollectorStore::OpenAtPath() {
  const std::string& path = _path;
  try {
    Open(path, false);
  } catch (const StoreError&) {
    // The write-ahead log's shared index is a file of its own, which a full disk may refuse while
    // the database itself is still readable. The index can live in this process's memory instead,
    // at the price of other processes not reading the database while the collector runs.
    const int code = _db ? sqlite3_errcode(_db) & 0xff : SQLITE_OK;
    sqlite3_close(_db);
    _db = nullptr;
    if (code != SQLITE_IOERR && code != SQLITE_FULL) throw;
    Open(path, true);
  }
  // What is open now, to notice when the path comes to name another file (or none).
  _file = IdentityOf(_path);
  _log = IdentityOf(_path + "-wal");
}

CollectorStore::FileIdentity CollectorStore::IdentityOf(const std::string& file) const {
  struct stat status {};
  if (::stat(file.c_str(), &status) != 0) return {};
  return {true, static_cast<unsigned long long>(status.st_dev), static_cast<unsigned long long>(status.st_ino)};
}

void CollectorStore::CheckStillAtPath() {
  if (!_file.known) return;  // a private database (":memory:") has no file to lose
  const FileIdentity file = IdentityOf(_path);
  const FileIdentity log = IdentityOf(_path + "-wal");
  // The log holds the commits not yet copied into the database: losing it loses them too.
  if (file == _file && (!_log.known || log == _log)) {
    if (!_log.known) _log = log;
    return;
  }
  // Statements of the caller may still be open: the old connection goes when they are done.
  sqlite3_close_v2(_db);
  _db = nullptr;
  const std::string what = "the database file " + _path + (file.known ? " was replaced" : " was removed");
  try {
    OpenAtPath();
  } catch (const StoreError& error) {
    throw StoreReplacedError(what + "; no new one could be opened there: " + error.what());
  }
  throw StoreReplacedError(what + "; opened a new one there");
}

void CollectorStore::EnsureOpen() {
  // A new database that could not be opened after a removal is tried again on each use.
  if (!_db) OpenAtPath();
}

void CollectorStore::Open(const std::string& path, bool exclusive) {
  errno = 0;
  if (sqlite3_open(path.c_str(), &_db) != SQLITE_OK) {
    const std::string reason = _db ? Reason(_db, errno) : "out of memory";
    sqlite3_close(_db);
    _db = nullptr;
    throw StoreError("cannot open the collector database " + path + ": " + reason);
  }
  sqlite3_busy_timeout(_db, 2000);
  if (exclusive) Exec("PRAGMA locking_mode=EXCLUSIVE");
  // A write-ahead log with a full sync keeps every answered commit through a crash or a power cut,
  // at one sync of the log per commit instead of a rollback journal's three syncs and a folder sync.
  Exec("PRAGMA journal_mode=WAL; PRAGMA synchronous=FULL;");
  Exec(kSchema);
  // Databases made before events had a content key or a sender's id gain the columns; their rows
  // keep null there (nulls never count as equal, so old rows are never taken for repeats).
  bool hasKey = false, hasId = false;
  {
    Statement columns = Prepare(_db, "PRAGMA table_info(events)");
    while (sqlite3_step(columns.get()) == SQLITE_ROW) {
      const auto* name = reinterpret_cast<const char*>(sqlite3_column_text(columns.get(), 1));
      if (name && std::string(name) == "content_key") hasKey = true;
      if (name && std::string(name) == "event_id") hasId = true;
    }
  }
  if (!hasKey) Exec("ALTER TABLE events ADD COLUMN content_key TEXT");
  if (!hasId) Exec("ALTER TABLE events ADD COLUMN event_id TEXT");
  Exec(
      "CREATE UNIQUE INDEX IF NOT EXISTS events_content_key ON events (content_key);"
      "CREATE UNIQUE INDEX IF NOT EXISTS events_event_id ON events (ifnull(installation_id, ''), event_id);");
  PrepareKpiSchema(_db);
}

CollectorStore::~CollectorStore() { sqlite3_close_v2(_db); }

void CollectorStore::Exec(const char* sql) const {
  errno = 0;
  if (sqlite3_exec(_db, sql, nullptr, nullptr, nullptr) != SQLITE_OK)
    throw StoreError("collector database: " + Reason(_db, errno));
}

std::int64_t CollectorStore::AddEvents(const BatchHeaders& headers, const std::vector<nlohmann::ordered_json>& events) {
  std::lock_guard lock(_mutex);
  EnsureOpen();
  Statement insert = Prepare(
      _db,
      "INSERT OR IGNORE INTO events (received_at_millis, event_type, value, installation_id, local_ts_millis, online,"
      " vendor_id, apps_flyer_id, os_version, fields, app_id, device_type, app_version, user_agent, app_key_hint,"
      " content_key, event_id) VALUES (?1, ?2, ?3, ?4, ?5, ?6, ?7, ?8, ?9, ?10, ?11, ?12, ?13, ?14, ?15, ?16, ?17)");
  Statement count = Prepare(_db, "UPDATE counters SET value = value + ?1 WHERE name = 'repeats_dropped'");
  const std::int64_t now = NowMillis();
  std::int64_t repeats = 0;
  Exec("BEGIN");
  try {
    for (std::size_t i = 0; i < events.size(); ++i) {
      const auto& event = events[i];
      sqlite3_reset(insert.get());
      sqlite3_clear_bindings(insert.get());
      sqlite3_bind_int64(insert.get(), 1, now);
      BindField(insert.get(), 2, event, "event_type");
      BindField(insert.get(), 3, event, "value");
      BindField(insert.get(), 4, event, "installation_id");
      BindField(insert.get(), 5, event, "local_ts_millis");
      BindField(insert.get(), 6, event, "online");
      BindField(insert.get(), 7, event, "vendor_id");
      BindField(insert.get(), 8, event, "apps_flyer_id");
      BindField(insert.get(), 9, event, "os_version");
      BindText(insert.get(), 10, event.dump());
      BindText(insert.get(), 11, headers.appId);
      BindText(insert.get(), 12, headers.deviceType);
      BindText(insert.get(), 13, headers.appVersion);
      BindText(insert.get(), 14, headers.userAgent);
      BindText(insert.get(), 15, headers.appKeyHint);
      // One key or the other: an event named by its sender is a repeat only of the same id.
      if (headers.eventIds.empty())
        BindText(insert.get(), 16, ContentKey(event));
      else
        BindText(insert.get(), 17, headers.eventIds[i]);
      Step(_db, insert.get());
      if (sqlite3_changes(_db) == 0) ++repeats;
    }
    sqlite3_bind_int64(count.get(), 1, repeats);
    Step(_db, count.get());
    Exec("COMMIT");
  } catch (...) {
    sqlite3_exec(_db, "ROLLBACK", nullptr, nullptr, nullptr);
    throw;
  }
  CheckStillAtPath();
  return repeats;
}

void CollectorStore::AddPing(const PingHeaders& headers) {
  std::lock_guard lock(_mutex);
  EnsureOpen();
  Statement insert = Prepare(_db,
                             "INSERT INTO pings (received_at_millis, installation_id, server_app_key, device_type,"
                             " app_version, sdk_version) VALUES (?1, ?2, ?3, ?4, ?5, ?6)");
  sqlite3_bind_int64(insert.get(), 1, NowMillis());
  BindText(insert.get(), 2, headers.installationId);
  BindText(insert.get(), 3, headers.serverAppKey);
  BindText(insert.get(), 4, headers.deviceType);
  BindText(insert.get(), 5, headers.appVersion);
  BindText(insert.get(), 6, headers.sdkVersion);
  Step(_db, insert.get());
  CheckStillAtPath();
}

nlohmann::ordered_json CollectorStore::Stats() {
  std::lock_guard lock(_mutex);
  EnsureOpen();
  CheckStillAtPath();
  nlohmann::ordered_json stats;
  auto countBy = [this](const char* sql, nlohmann::ordered_json& into) {
    into = nlohmann::ordered_json::object();
    std::int64_t total = 0;
    Statement query = Prepare(_db, sql);
    while (sqlite3_step(query.get()) == SQLITE_ROW) {
      const auto* key = reinterpret_cast<const char*>(sqlite3_column_text(query.get(), 0));
      const std::int64_t count = sqlite3_column_int64(query.get(), 1);
      into[key ? key : ""] = count;
      total += count;
    }
    return total;
  };
  nlohmann::ordered_json events, pings;
  const std::int64_t totalEvents =
      countBy("SELECT event_type, COUNT(*) FROM events GROUP BY event_type ORDER BY event_type", events);
  const std::int64_t totalPings =
      countBy("SELECT installation_id, COUNT(*) FROM pings GROUP BY installation_id ORDER BY installation_id", pings);
  stats["events"] = events;
  stats["pings"] = pings;
  stats["total_events"] = totalEvents;
  stats["total_pings"] = totalPings;
  std::int64_t repeats = 0;
  Statement query = Prepare(_db, "SELECT value FROM counters WHERE name = 'repeats_dropped'");
  if (sqlite3_step(query.get()) == SQLITE_ROW) repeats = sqlite3_column_int64(query.get(), 0);
  stats["repeats_dropped"] = repeats;
  return stats;
}

nlohmann::ordered_json CollectorStore::Kpis(const KpiRange& range) {
  std::lock_guard lock(_mutex);
  EnsureOpen();
  CheckStillAtPath();
  SqliteKpiDatabase database(_db);
  Exec("BEGIN");
  try {
    nlohmann::ordered_json kpis = ComputeKpis(database, SqliteDialect(), range);
    Exec("COMMIT");
    return kpis;
  } catch (...) {
    sqlite3_exec(_db, "ROLLBACK", nullptr, nullptr, nullptr);
    throw;
  }
}

}  // namespace ORV::Tools::EventCollector
