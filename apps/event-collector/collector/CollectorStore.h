#pragma once
// The collector's SQLite database: one row per event (its fields, the batch's identification; each
// event once, by its content) and one per session ping. Every value is bound, never spliced into SQL text.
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

class CollectorStore {
 public:
  /// Opens (creating when missing) the database at `path` (":memory:" for a private one) and its
  /// tables. Raises StoreError.
  explicit CollectorStore(const std::string& path);
  ~CollectorStore();
  CollectorStore(const CollectorStore&) = delete;
  CollectorStore& operator=(const CollectorStore&) = delete;

  /// Stores a batch in one transaction (all or nothing), each event once: an event whose
  /// installation id, time stamp, type and value are stored already is a repeat (a batch sent
  /// again after a lost answer) and is dropped and counted. Returns the repeats. Raises StoreError.
  std::int64_t AddEvents(const BatchHeaders& headers, const std::vector<nlohmann::ordered_json>& events);
  /// Stores one ping. Raises StoreError.
  void AddPing(const PingHeaders& headers);

  /// {"events":{type:count,...},"pings":{installation id:count,...},"total_events":N,"total_pings":M,
  ///  "repeats_dropped":R}
  nlohmann::ordered_json Stats() const;
  /// The figures of ComputeKpis for `range`, read in one transaction. Raises StoreError.
  nlohmann::ordered_json Kpis(const KpiRange& range) const;

 private:
  void Open(const std::string& path, bool exclusive);
  void Exec(const char* sql) const;
  sqlite3* _db = nullptr;
};

}  // namespace ORV::Tools::EventCollector
