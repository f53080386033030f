#pragma once
// The collector's connection handling in front of the HTTP library's routing. One thread watches
// every open connection and gathers each request whole (request line, headers and a body of the
// announced Content-Length) against a deadline; only a complete request goes to one of the
// workers, which routes it and writes the answer (each write with a time limit). A slow or silent
// client therefore holds a file descriptor and a few bytes, never a worker:
//   - a request not complete by its deadline gets 408 and the connection is closed;
//   - a connection that sends nothing by then (idle, kept alive or new) is closed silently;
//   - a body announced over the limit gets 413 at once (the rest is read and dropped);
//   - a body without Content-Length (chunked) gets 411.
// After an answer the connection goes back to the watching thread for its next request.
//
//   RequestFront server(options, print);  // then Get/Post routes as on any httplib::Server
//   server.bind_to_any_port("127.0.0.1");
//   server.Listen();                      // until stop()

#include <httplib.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <deque>
#include <functional>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace ORV::Tools::EventCollector {

class RequestFront : public httplib::Server {
 public:
  struct Options {
    int workers = 8;
    /// Seconds a connection has to deliver a whole request (from its accept or its previous answer).
    double requestDeadlineSeconds = 10.0;
    /// Seconds one write of an answer may wait for the client.
    double writeTimeoutSeconds = 5.0;
    std::size_t maximumBodyBytes = 2 * 1024 * 1024;
    std::size_t maximumHeaderBytes = 64 * 1024;
    /// Connections open at once; more are closed as they arrive.
    std::size_t maximumConnections = 512;
    /// Requests served on one connection before it is closed.
    int requestsPerConnection = 100;
  };
  using LinePrinter = std::function<void(const std::string& line)>;

  /// `print` receives one line for each request the front answers itself (408, 411, 413, 431, 400).
  RequestFront(Options options, LinePrinter print);
  ~RequestFront() override;
  RequestFront(const RequestFront&) = delete;
  RequestFront& operator=(const RequestFront&) = delete;

  /// Serves until stop() (from any thread, or a signal handler); then ends the watching thread and
  /// the workers and closes every connection before it returns.
  bool Listen();

 private:
  struct Connection {
    int fd = -1;
    std::string buffer;  // bytes received and not yet handed on
    std::chrono::steady_clock::time_point deadline;
    int served = 0;
    bool continueSent = false;
    bool draining = false;  // answered already; reading what the client still sends, then closing
  };
  struct Job {
    Connection connection;
    std::string request;  // one whole request
  };

  // Called by the library for each accepted socket (on its accept thread): hands it to the watcher.
  bool process_and_close_socket(socket_t sock) override;

  void Watch();
  void Work();
  /// Reads what `connection` has; false when it is to be closed. A complete request becomes a job.
  bool ReadFrom(Connection& connection);
  /// Examines the buffer: true when a whole request was handed to a worker (connection leaves the watcher).
  bool TakeRequest(Connection& connection, bool& keep);
  void Refuse(Connection& connection, int status, const std::string& error, const std::string& line);
  void Serve(Job job);
  void Return(Connection connection);
  void Wake();
  void CloseConnection(int fd);

  Options _options;
  LinePrinter _print;
  int _wakeFd = -1;
  std::atomic<bool> _stopping{false};

  std::mutex _inboxMutex;
  std::vector<Connection> _inbox;  // connections new or back from a worker

  std::mutex _jobMutex;
  std::condition_variable _jobReady;
  std::deque<Job> _jobs;
  bool _jobsClosed = false;

  std::thread _watcher;
  std::vector<std::thread> _workers;
};

}  // namespace ORV::Tools::EventCollector
