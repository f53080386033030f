#pragma once
// What the collector keeps its events and pings in: one interface, two databases. A plain path is
// an embedded SQLite file (CollectorStore); a `postgresql://` (or `postgres://`) address is a
// PostgreSQL server shared by any number of collectors (PostgresStore). Both keep the same tables
// and fields, drop repeats by the same identity and answer the same statistics and figures.
//
//   std::unique_ptr<EventStore> store = OpenEventStore("postgresql://collector@db:5432/events");
//   store->AddEvents(headers, events);   // committed when it returns
//   store->Kpis({});
//
// Every method may be called from several threads at once.

#include <cstdint>
#include <memory>
#include <nlohmann/json.hpp>
#include <stdexcept>
#include <string>
#include <vector>

#include "apps/event-collector/collector/KpiQueries.h"
#include "apps/event-collector/collector/RequestChecks.h"

namespace ORV::Tools::EventCollector {

/// A database that cannot be opened or written; what() carries the database's reason.
class StoreError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

/// The database is out of reach for now (its file was removed or replaced, its server is down or
/// the connection was lost): nothing of the request is known to be stored, and the same request
/// sent again later is kept. Answered 503.
class StoreUnavailableError : public StoreError {
 public:
  using StoreError::StoreError;
};

/// The database file at the store's path is no longer the one open (removed or replaced): what
/// was just written is not on disk there. The store has opened a new database at the path (or
/// tried to: what() says), so a request sent again is kept.
class StoreReplacedError : public StoreUnavailableError {
 public:
  using StoreUnavailableError::StoreUnavailableError;
};

class EventStore {
 public:
  virtual ~EventStore() = default;

  /// Stores a batch in one transaction (all or nothing), committed before it returns, each event
  /// once: an event whose installation id and id (headers.eventIds) are stored already, or,
  /// without ids, whose whole content is, is a repeat (a batch sent again after a lost answer) and
  /// is dropped and counted. Returns the repeats. Raises StoreError (StoreUnavailableError when
  /// the database is out of reach).
  virtual std::int64_t AddEvents(const BatchHeaders& headers, const std::vector<nlohmann::ordered_json>& events) = 0;
  /// Stores one ping. Raises as AddEvents.
  virtual void AddPing(const PingHeaders& headers) = 0;
  /// {"events":{type:count,...},"pings":{installation id:count,...},"total_events":N,"total_pings":M,
  ///  "repeats_dropped":R}; keys in byte order.
  virtual nlohmann::ordered_json Stats() = 0;
  /// The figures of ComputeKpis for `range`, read from one snapshot of the database.
  virtual nlohmann::ordered_json Kpis(const KpiRange& range) = 0;
  /// Where the data is, safe to print (a server address with its password as "***").
  virtual std::string Describe() const = 0;
};

/// True for a PostgreSQL connection address (`postgresql://…` or `postgres://…`).
bool IsPostgresAddress(const std::string& db);

/// The store for `db`: PostgreSQL for a connection address, SQLite for anything else (a path).
/// `connections` is the most connections a PostgreSQL store opens (one per worker). Raises
/// StoreError.
std::unique_ptr<EventStore> OpenEventStore(const std::string& db, int connections);

}  // namespace ORV::Tools::EventCollector
