#pragma once
// The collector's PostgreSQL store (EventStore), for a team: any number of collectors, each
// stateless, writing to one server. The tables and fields are the SQLite store's; repeats are
// dropped by unique indexes with ON CONFLICT DO NOTHING, so two collectors given the same batch
// store it once. Each post is one transaction (multi-row INSERTs), committed before AddEvents
// returns. Every value is a bound parameter, never spliced into SQL text.
//
//   PostgresStore store("postgresql://collector@db.internal:5432/events", 8);
//   store.AddEvents(headers, events);
//
// A pool of at most `connections` connections (one per collector worker): a caller takes an idle
// one or opens a new one; a connection found broken (the server restarted, the network cut it) is
// closed and the work is done again once on a new one. While the server is out of reach every
// call raises StoreUnavailableError, and the next call tries again.

#include <condition_variable>
#include <mutex>
#include <string>
#include <vector>

#include "apps/event-collector/collector/EventStore.h"

typedef struct pg_conn PGconn;

namespace ORV::Tools::EventCollector {

class PostgresStore : public EventStore {
 public:
  /// Connects to `address` (any libpq connection URI; the password from it, PGPASSWORD or
  /// ~/.pgpass) and makes the schema when missing, or upgrades an older one. Raises StoreError.
  PostgresStore(std::string address, int connections);
  ~PostgresStore() override;
  PostgresStore(const PostgresStore&) = delete;
  PostgresStore& operator=(const PostgresStore&) = delete;

  std::int64_t AddEvents(const BatchHeaders& headers, const std::vector<nlohmann::ordered_json>& events) override;
  void AddPing(const PingHeaders& headers) override;
  nlohmann::ordered_json Stats() override;
  nlohmann::ordered_json Kpis(const KpiRange& range) override;
  std::string Describe() const override { return _shown; }

  /// `address` fit to print: "postgresql://user:***@host:port/dbname" (the password, when there is
  /// one, as "***"; other parameters left out).
  static std::string MaskedAddress(const std::string& address);

 private:
  class Lease;
  /// Runs `work` on a pooled connection: once more on a new connection when the pooled one turns
  /// out broken, and up to three times when the server cancels it for a deadlock.
  template <typename Work>
  auto WithConnection(const char* what, Work&& work);
  PGconn* Acquire(bool& fresh);
  void Release(PGconn* connection, bool keep);
  PGconn* Connect() const;

  std::string _address, _shown;
  int _most;
  std::mutex _mutex;
  std::condition_variable _returned;
  std::vector<PGconn*> _idle;
  int _open = 0;
};

}  // namespace ORV::Tools::EventCollector
