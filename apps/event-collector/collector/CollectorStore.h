#pragma once
// The collector's SQLite database: one row per event (its fields, the batch's identification; each
// event once, by the id its sender gave it, or by its content when it has none) and one per
// session ping. Every value is bound, never spliced into SQL text.
//
//   CollectorStore store("collector.db");
//   store.AddEvents(headers, events);
//   store.Stats();  // {"events":{"application_start":1},"pings":{"<installation id>":3},...}

#include <cstdint>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "apps/event-collector/collector/KpiQueries.h"
#include "apps/event-collector/collector/RequestChecks.h"

struct sqlite3;

namespace ORV::Tools::EventCollector {

/// A database that cannot be opened or written; what() carries SQLite's reason.
class StoreError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

/// The database file at the store's path is no longer the one open (removed or replaced): what
/// was just written is not on disk there. The store has opened a new database at the path (or
/// tried to: what() says), so a request sent again is kept.
class StoreReplacedError : public StoreError {
 public:
  using StoreError::StoreError;
};

class CollectorStore {
 public:
  /// Opens (creating when missing) the database at `path` (":memory:" for a private one) and its
  /// tables. Raises StoreError.
  explicit CollectorStore(const std::string& path);
  ~CollectorStore();
  CollectorStore(const CollectorStore&) = delete;
  CollectorStore& operator=(const CollectorStore&) = delete;

  /// Stores a batch in one transaction (all or nothing), each event once: an event whose
  /// installation id and id (headers.eventIds) are stored already, or, without ids, whose whole
  /// content is, is a repeat (a batch sent again after a lost answer) and is dropped and counted. Returns the repeats. Raises StoreError,
  /// StoreReplacedError when the file was removed or replaced (checked after the commit).
  std::int64_t AddEvents(const BatchHeaders& headers, const std::vector<nlohmann::ordered_json>& events);
  /// Stores one ping. Raises StoreError or StoreReplacedError, as AddEvents.
  void AddPing(const PingHeaders& headers);

  /// {"events":{type:count,...},"pings":{installation id:count,...},"total_events":N,"total_pings":M,
  ///  "repeats_dropped":R}, of the database file at the path (a new one when it was removed).
  nlohmann::ordered_json Stats();
  /// The figures of ComputeKpis for `range`, read in one transaction, of the database file at the
  /// path. Raises StoreError (StoreReplacedError when the file was removed).
  nlohmann::ordered_json Kpis(const KpiRange& range);

 private:
  void Open(const std::string& path, bool exclusive);
  void OpenAtPath();
  void EnsureOpen();
  void Exec(const char* sql) const;
  /// Device and inode of the database file and of its write-ahead log, as they are now.
  struct FileIdentity {
    bool known = false;
    unsigned long long device = 0, inode = 0;
    friend bool operator==(const FileIdentity&, const FileIdentity&) = default;
  };
  FileIdentity IdentityOf(const std::string& file) const;
  /// Raises StoreReplacedError (after opening a new database at the path) when the file there is
  /// not the one open.
  void CheckStillAtPath();

  std::string _path;
  bool _exclusive = false;
  FileIdentity _file, _log;
  sqlite3* _db = nullptr;
};

}  // namespace ORV::Tools::EventCollector
