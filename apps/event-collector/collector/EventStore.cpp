/*
 * Chooses the database from the address text alone, without trying to reach it first.
 */
#include "apps/event-collector/collector/EventStore.h"

#include "apps/event-collector/collector/CollectorStore.h"
#include "apps/event-collector/collector/PostgresStore.h"

namespace ORV::Tools::EventCollector {

bool IsPostgresAddress(const std::string& db) {
  return db.rfind("postgresql://", 0) == 0 || db.rfind("postgres://", 0) == 0;
}

std::unique_ptr<EventStore> OpenEventStore(const std::string& db, int connections) {
  if (IsPostgresAddress(db)) return std::make_unique<PostgresStore>(db, connections);
  return std::make_unique<CollectorStore>(db);
}

}  // namespace ORV::Tools::EventCollector
