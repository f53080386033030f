#pragma once
// A throw-away PostgreSQL server for tests and benchmarks: a cluster made in a temporary folder
// (initdb), started on a free loopback port with trust authentication (pg_ctl), stopped and
// removed at the end. PostgreSQL refuses to run as root: run as root, the programs run as the
// `postgres` user (runuser), which owns the folder.
//
//   PostgresServer server;                      // or server.Problem() says why there is none
//   std::string address = server.NewDatabase("t1");  // postgresql://postgres@127.0.0.1:PORT/t1
//   server.Stop(); server.Start();             // a restart, as an operator does it

#include <libpq-fe.h>
#include <netinet/in.h>
#include <pwd.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <stdexcept>
#include <string>

namespace CollectorTests {

class PostgresServer {
 public:
  /// `durable`: the server syncs its commits (benchmarks); tests run without (fsync=off).
  explicit PostgresServer(bool durable = false) : _durable(durable) {
    _bin = FindBin();
    if (_bin.empty()) {
      _problem =
          "no PostgreSQL server programs (initdb, pg_ctl under /usr/lib/postgresql/*/bin): "
          "scripts/install-deps installs Debian's postgresql";
      return;
    }
    char pattern[] = "/tmp/collector-pg-XXXXXX";
    if (!::mkdtemp(pattern)) {
      _problem = "cannot make a temporary folder";
      return;
    }
    _dir = pattern;
    std::filesystem::permissions(_dir, std::filesystem::perms::owner_all | std::filesystem::perms::group_read |
                                           std::filesystem::perms::group_exec | std::filesystem::perms::others_read |
                                           std::filesystem::perms::others_exec);
    if (::geteuid() == 0) {
      const passwd* user = ::getpwnam("postgres");
      if (!user) {
        _problem = "running as root and there is no postgres user to run the server as";
        return;
      }
      if (::chown(_dir.c_str(), user->pw_uid, user->pw_gid) != 0) {
        _problem = "cannot give the temporary folder to the postgres user";
        return;
      }
      _as = "runuser -u postgres -- ";
    }
    if (!RunQuiet(_as + Quote(_bin + "/initdb") + " -D " + Quote(Data()) + " -A trust -U postgres -E UTF8 --no-sync")) {
      _problem = "initdb failed: " + Log("initdb.log");
      return;
    }
    _port = FreePort();
    if (!Start()) _problem = "the server did not start: " + Log("server.log");
  }
  ~PostgresServer() {
    if (_running) Stop();
    if (!_dir.empty()) {
      std::error_code ignored;
      std::filesystem::remove_all(_dir, ignored);
    }
  }
  PostgresServer(const PostgresServer&) = delete;
  PostgresServer& operator=(const PostgresServer&) = delete;

  /// "" when the server runs; otherwise why it does not.
  const std::string& Problem() const { return _problem; }
  int Port() const { return _port; }

  bool Start() {
    const std::string options = "-p " + std::to_string(_port) + " -k " + _dir +
                                " -c listen_addresses=127.0.0.1 -c max_connections=200" +
                                (_durable ? "" : " -c fsync=off -c synchronous_commit=off -c full_page_writes=off");
    _running = RunQuiet(_as + Quote(_bin + "/pg_ctl") + " -D " + Quote(Data()) + " -o " + Quote(options) + " -l " +
                        Quote(_dir + "/server.log") + " -w -t 30 start");
    return _running;
  }
  /// Stops at once (fast shutdown: open transactions are rolled back, connections closed).
  void Stop() {
    RunQuiet(_as + Quote(_bin + "/pg_ctl") + " -D " + Quote(Data()) + " -m fast -w -t 30 stop");
    _running = false;
  }

  std::string Address(const std::string& database) const {
    return "postgresql://postgres@127.0.0.1:" + std::to_string(_port) + "/" + database;
  }
  /// Makes an empty database `name` (a letters-and-digits name) and returns its address.
  std::string NewDatabase(const std::string& name) {
    Execute("postgres", "CREATE DATABASE " + name);
    return Address(name);
  }
  /// Runs `sql` in `database`; raises std::runtime_error with the server's message.
  void Execute(const std::string& database, const std::string& sql) const {
    PGconn* connection = PQconnectdb(Address(database).c_str());
    std::string error;
    if (PQstatus(connection) != CONNECTION_OK) {
      error = PQerrorMessage(connection);
    } else {
      PGresult* result = PQexec(connection, sql.c_str());
      const auto status = PQresultStatus(result);
      if (status != PGRES_COMMAND_OK && status != PGRES_TUPLES_OK) error = PQresultErrorMessage(result);
      PQclear(result);
    }
    PQfinish(connection);
    if (!error.empty()) throw std::runtime_error("PostgreSQL: " + error);
  }
  /// The first column of the first row of `sql` in `database` ("" when none).
  std::string Scalar(const std::string& database, const std::string& sql) const {
    PGconn* connection = PQconnectdb(Address(database).c_str());
    std::string value;
    if (PQstatus(connection) == CONNECTION_OK) {
      PGresult* result = PQexec(connection, sql.c_str());
      if (PQresultStatus(result) == PGRES_TUPLES_OK && PQntuples(result) > 0) value = PQgetvalue(result, 0, 0);
      PQclear(result);
    }
    PQfinish(connection);
    return value;
  }

 private:
  static std::string FindBin() {
    std::error_code ignored;
    std::string best;
    for (const auto& entry : std::filesystem::directory_iterator("/usr/lib/postgresql", ignored)) {
      const std::string bin = entry.path().string() + "/bin";
      if (std::filesystem::exists(bin + "/initdb") && std::filesystem::exists(bin + "/pg_ctl") && bin > best)
        best = bin;
    }
    return best;
  }
  static int FreePort() {
    const int probe = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t size = sizeof address;
    ::bind(probe, reinterpret_cast<sockaddr*>(&address), sizeof address);
    ::getsockname(probe, reinterpret_cast<sockaddr*>(&address), &size);
    ::close(probe);
    return ntohs(address.sin_port);
  }
  // Paths here are the temporary folder's and the programs' own: quoted all the same.
  static std::string Quote(const std::string& text) {
    std::string quoted = "'";
    for (const char c : text) quoted += c == '\'' ? std::string("'\\''") : std::string(1, c);
    return quoted + "'";
  }
  bool RunQuiet(const std::string& command) const {
    const std::string log = _dir + (command.find("initdb") != std::string::npos ? "/initdb.log" : "/pg_ctl.log");
    return std::system((command + " >" + Quote(log) + " 2>&1").c_str()) == 0;
  }
  std::string Log(const char* name) const {
    std::ifstream in(_dir + "/" + name);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
  }
  std::string Data() const { return _dir + "/data"; }

  bool _durable;
  std::string _bin, _dir, _as, _problem;
  int _port = 0;
  bool _running = false;
};

}  // namespace CollectorTests
