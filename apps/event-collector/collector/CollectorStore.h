#pragma once
// The collector's SQLite store (EventStore): one row per event (its fields, the batch's identification; each
// event once, by the id its sender gave it, or by its content when it has none) and one per
// session ping. Every value is bound, never spliced into SQL text.
//
//   CollectorStore store("collector.db");
//   store.AddEvents(headers, events);
//   store.Stats();  // {"events":{"application_start":1},"pings":{"<installation id>":3},...}

#include <cstdint>
#include <mutex>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "apps/event-collector/collector/EventStore.h"

struct sqlite3;

namespace ORV::Tools::EventCollector {

/// One connection, used by one caller at a time.
class CollectorStore : public EventStore {
 public:
  /// Opens (creating when missing) the database at `path` (":memory:" for a private one) and its
  /// tables. Raises StoreError.
  explicit CollectorStore(const std::string& path);
  ~CollectorStore() override;
  CollectorStore(const CollectorStore&) = delete;
  CollectorStore& operator=(const CollectorStore&) = delete;

  /// Stores a batch in one transaction (all or nothing), each event once: an event whose
  /// installation id and id (headers.eventIds) are stored already, or, without ids, whose whole
  /// content is, is a repeat (a batch sent again after a lost answer) and is dropped and counted. Returns the repeats.
  /// Raises StoreError, StoreReplacedError when the file was removed or replaced (checked after the commit).
  std::int64_t AddEvents(const BatchHeaders& headers, const std::vector<nlohmann::ordered_json>& events) override;
  /// Stores one ping. Raises StoreError or StoreReplacedError, as AddEvents.
  void AddPing(const PingHeaders& headers) override;

  /// {"events":{type:count,...},"pings":{installation id:count,...},"total_events":N,"total_pings":M,
  ///  "repeats_dropped":R}, of the database file at the path (a new one when it was removed).
  nlohmann::ordered_json Stats() override;
  /// The figures of ComputeKpis for `range`, read in one transaction, of the database file at the
  /// path. Raises StoreError (StoreReplacedError when the file was removed).
  nlohmann::ordered_json Kpis(const KpiRange& range) override;
  std::string Describe() const override { return _path; }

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

  std::mutex _mutex;
  std::string _path;
  bool _exclusive = false;
  FileIdentity _file, _log;
  sqlite3* _db = nullptr;
};

}  // namespace ORV::Tools::EventCollector
