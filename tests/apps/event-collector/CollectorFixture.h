#pragma once
// A collector serving a temporary database (or any store) on a free loopback port, on its own
// thread (tests only), and a read-only look into its SQLite database.

#include <sqlite3.h>

#include <filesystem>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "apps/event-collector/collector/CollectorServer.h"
#include "apps/event-collector/collector/CollectorStore.h"

namespace CollectorTests {

class RunningCollector {
 public:
  /// Serves `db` on `port` (0: a free one), cutting off bodies slower than `deadlineSeconds`.
  explicit RunningCollector(
      std::filesystem::path db, int port = 0,
      double deadlineSeconds = ORV::Tools::EventCollector::CollectorServer::RequestDeadlineSeconds)
      : _db(std::move(db)), _deadlineSeconds(deadlineSeconds) {
    Start(port);
  }
  /// Serves the store `open` makes (at each Start), with the access rules `access`.
  explicit RunningCollector(std::function<std::unique_ptr<ORV::Tools::EventCollector::EventStore>()> open,
                            ORV::Tools::EventCollector::AccessOptions access = {})
      : _open(std::move(open)),
        _deadlineSeconds(ORV::Tools::EventCollector::CollectorServer::RequestDeadlineSeconds),
        _access(std::move(access)) {
    Start();
  }
  ~RunningCollector() { Stop(); }

  void Start(int port = 0) {
    if (_open)
      _store = _open();
    else
      _store = std::make_unique<ORV::Tools::EventCollector::CollectorStore>(_db.string());
    _server = std::make_unique<ORV::Tools::EventCollector::CollectorServer>(
        *_store,
        [this](const std::string& line) {
          std::lock_guard lock(_mutex);
          _lines.push_back(line);
        },
        _deadlineSeconds, _access);
    port_ = _server->Bind(port);
    _thread = std::thread([this] { _server->Listen(); });
    while (!_server->IsRunning()) std::this_thread::yield();
  }
  void Stop() {
    if (!_server) return;
    _server->Stop();
    if (_thread.joinable()) _thread.join();
    _server.reset();
    _store.reset();
  }
  std::string Base() const { return "http://127.0.0.1:" + std::to_string(port_); }
  std::vector<std::string> Lines() {
    std::lock_guard lock(_mutex);
    return _lines;
  }

  int port_ = -1;

 private:
  std::filesystem::path _db;
  std::function<std::unique_ptr<ORV::Tools::EventCollector::EventStore>()> _open;
  double _deadlineSeconds;
  ORV::Tools::EventCollector::AccessOptions _access;
  std::unique_ptr<ORV::Tools::EventCollector::EventStore> _store;
  std::unique_ptr<ORV::Tools::EventCollector::CollectorServer> _server;
  std::thread _thread;
  std::mutex _mutex;
  std::vector<std::string> _lines;
};

/// Rows of a query, each column as text ("" for NULL).
inline std::vector<std::vector<std::string>> Query(const std::filesystem::path& db, const std::string& sql) {
  sqlite3* handle = nullptr;
  std::vector<std::vector<std::string>> rows;
  if (sqlite3_open_v2(db.c_str(), &handle, SQLITE_OPEN_READONLY, nullptr) != SQLITE_OK) {
    // SQLite usually hands out a handle even when opening fails, and it has to be closed too.
    sqlite3_close(handle);
    return rows;
  }
  // The collector may be writing at this moment: wait up to 2 s for its lock instead of failing at
  // once.
  sqlite3_busy_timeout(handle, 2000);
  sqlite3_stmt* statement = nullptr;
  if (sqlite3_prepare_v2(handle, sql.c_str(), -1, &statement, nullptr) == SQLITE_OK) {
    while (sqlite3_step(statement) == SQLITE_ROW) {
      std::vector<std::string> row;
      for (int i = 0; i < sqlite3_column_count(statement); ++i) {
        const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(statement, i));
        row.emplace_back(text ? text : "");
      }
      rows.push_back(std::move(row));
    }
  }
  sqlite3_finalize(statement);
  sqlite3_close(handle);
  return rows;
}

}  // namespace CollectorTests
