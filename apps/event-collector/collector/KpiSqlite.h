#pragma once
// The figures' side of the collector's SQLite database: the activity summary with its triggers,
// the indexes the figures read, and the runner of their statements.

#include <sqlite3.h>

#include "apps/event-collector/collector/KpiQueries.h"

namespace ORV::Tools::EventCollector {

/// Makes what the figures need when missing: the activity summary (one row per installation,
/// source — 0 events in device time, 1 pings in reception time — and 5-minute bucket, with its
/// first and last time and the smallest clock offset), kept by triggers inside each inserting
/// transaction and filled from the stored rows when it is first made, and the indexes over the
/// events' level, win, level time and play-time members; and the summaries the figures without a
/// range read (signal runs, clock offsets, sessions, play times, latest starts, days seen, the
/// event count, level counts; see KpiQueries.h), kept by triggers too and built from the stored
/// rows, in the same transaction, when a database opened lacks them. Raises StoreError.
void PrepareKpiSchema(sqlite3* db);

/// Runs the figures' statements on an open connection.
class SqliteKpiDatabase : public KpiDatabase {
 public:
  explicit SqliteKpiDatabase(sqlite3* db) : _db(db) {}
  std::vector<std::vector<nlohmann::json>> Rows(const std::string& sql,
                                                const std::vector<std::int64_t>& params) override;

 private:
  sqlite3* _db;
};

}  // namespace ORV::Tools::EventCollector
