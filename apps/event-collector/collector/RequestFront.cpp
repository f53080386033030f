#include "apps/event-collector/collector/RequestFront.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/eventfd.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <optional>
#include <string_view>

namespace ORV::Tools::EventCollector {
namespace {

using Clock = std::chrono::steady_clock;

// Runs each accepted socket's task at once, on the accept thread: the task only hands the socket on.
class HandOver : public httplib::TaskQueue {
 public:
  void enqueue(std::function<void()> task) override { task(); }
  void shutdown() override {}
};

bool EqualsIgnoringCase(std::string_view a, std::string_view b) {
  return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
           return std::tolower(static_cast<unsigned char>(x)) == std::tolower(static_cast<unsigned char>(y));
         });
}

std::string_view Trim(std::string_view text) {
  while (!text.empty() && (text.front() == ' ' || text.front() == '\t')) text.remove_prefix(1);
  while (!text.empty() && (text.back() == ' ' || text.back() == '\t' || text.back() == '\r')) text.remove_suffix(1);
  return text;
}

// The head of a request: its first line's method and target, and the headers the front acts on.
struct Head {
  std::string method, target;
  std::optional<std::string> contentLength, transferEncoding, expect;
  std::size_t expectLineStart = 0, expectLineEnd = 0;  // the Expect line's bytes, to take out
};

Head ReadHead(std::string_view head) {
  Head parsed;
  const std::size_t firstEnd = head.find("\r\n");
  const std::string_view first = head.substr(0, firstEnd);
  const std::size_t space = first.find(' ');
  parsed.method = std::string(first.substr(0, space));
  if (space != std::string_view::npos) {
    const std::string_view rest = first.substr(space + 1);
    parsed.target = std::string(rest.substr(0, rest.find(' ')));
  }
  for (std::size_t at = firstEnd == std::string_view::npos ? head.size() : firstEnd + 2; at < head.size();) {
    std::size_t end = head.find("\r\n", at);
    if (end == std::string_view::npos) end = head.size();
    const std::string_view line = head.substr(at, end - at);
    const std::size_t colon = line.find(':');
    if (colon != std::string_view::npos) {
      const std::string_view name = Trim(line.substr(0, colon));
      const std::string value(Trim(line.substr(colon + 1)));
      if (EqualsIgnoringCase(name, "Content-Length"))
        parsed.contentLength = value;
      else if (EqualsIgnoringCase(name, "Transfer-Encoding"))
        parsed.transferEncoding = value;
      else if (EqualsIgnoringCase(name, "Expect")) {
        parsed.expect = value;
        parsed.expectLineStart = at;
        parsed.expectLineEnd = end + 2;
      }
    }
    at = end + 2;
  }
  return parsed;
}

// Writes all of `data` before `deadline`; false when the client does not take it in time.
bool WriteAll(int fd, std::string_view data, Clock::time_point deadline) {
  while (!data.empty()) {
    const ssize_t sent = ::send(fd, data.data(), data.size(), MSG_NOSIGNAL);
    if (sent > 0) {
      data.remove_prefix(static_cast<std::size_t>(sent));
      continue;
    }
    if (sent < 0 && errno == EINTR) continue;
    if (sent < 0 && errno != EAGAIN && errno != EWOULDBLOCK) return false;
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now()).count();
    if (left <= 0) return false;
    pollfd watch{fd, POLLOUT, 0};
    if (::poll(&watch, 1, static_cast<int>(left)) < 0 && errno != EINTR) return false;
  }
  return true;
}

// One request as the library's routing reads it: the bytes gathered by the front; the answer
// goes straight to the socket, each write within the time limit.
class GatheredRequest : public httplib::Stream {
 public:
  GatheredRequest(int fd, const std::string& request, double writeTimeoutSeconds)
      : _fd(fd), _request(request), _writeTimeout(std::chrono::duration<double>(writeTimeoutSeconds)) {}

  bool is_readable() const override { return _position < _request.size(); }
  bool is_writable() const override { return true; }
  ssize_t read(char* into, size_t size) override {
    const std::size_t count = std::min(size, _request.size() - _position);
    std::copy_n(_request.data() + _position, count, into);
    _position += count;
    return static_cast<ssize_t>(count);
  }
  ssize_t write(const char* data, size_t size) override {
    const std::string_view chunk(data, size);
    // The answer's head says whether the connection may serve another request.
    if (!_headSeen) {
      _head.append(chunk.substr(0, std::min<std::size_t>(chunk.size(), 8192)));
      if (_head.find("\r\n\r\n") != std::string::npos || _head.size() >= 8192) {
        _headSeen = true;
        std::string lower(_head);
        std::transform(lower.begin(), lower.end(), lower.begin(),
                       [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
        _closes = lower.find("\r\nconnection: close\r\n") != std::string::npos;
      }
    }
    if (!WriteAll(_fd, chunk, Clock::now() + std::chrono::duration_cast<Clock::duration>(_writeTimeout))) {
      _failed = true;
      return -1;
    }
    return static_cast<ssize_t>(size);
  }
  void get_remote_ip_and_port(std::string& ip, int& port) const override { Address(::getpeername, ip, port); }
  void get_local_ip_and_port(std::string& ip, int& port) const override { Address(::getsockname, ip, port); }
  socket_t socket() const override { return _fd; }

  bool failed() const { return _failed; }
  bool closes() const { return _closes; }

 private:
  template <typename Call>
  void Address(Call call, std::string& ip, int& port) const {
    sockaddr_in address{};
    socklen_t length = sizeof address;
    ip.clear();
    port = 0;
    if (call(_fd, reinterpret_cast<sockaddr*>(&address), &length) != 0 || address.sin_family != AF_INET) return;
    char text[INET_ADDRSTRLEN] = {};
    if (::inet_ntop(AF_INET, &address.sin_addr, text, sizeof text)) ip = text;
    port = ntohs(address.sin_port);
  }

  int _fd;
  const std::string& _request;
  std::size_t _position = 0;
  std::chrono::duration<double> _writeTimeout;
  std::string _head;
  bool _headSeen = false;
  bool _closes = false;
  bool _failed = false;
};

std::string JsonError(const std::string& error) {
  std::string escaped;
  for (char c : error) {
    if (c == '"' || c == '\\') escaped += '\\';
    escaped += c;
  }
  return "{\"error\":\"" + escaped + "\"}";
}

const char* Reason(int status) {
  switch (status) {
    case 400:
      return "Bad Request";
    case 408:
      return "Request Timeout";
    case 411:
      return "Length Required";
    case 413:
      return "Payload Too Large";
    case 431:
      return "Request Header Fields Too Large";
    default:
      return "Error";
  }
}

std::string Seconds(double seconds) {
  std::string text = std::to_string(seconds);
  text.erase(text.find_last_not_of('0') + 1);
  if (!text.empty() && text.back() == '.') text.pop_back();
  return text;
}

}  // namespace

RequestFront::RequestFront(Options options, LinePrinter print) : _options(options), _print(std::move(print)) {
  new_task_queue = [] { return new HandOver; };
  _wakeFd = ::eventfd(0, EFD_NONBLOCK | EFD_CLOEXEC);
}

RequestFront::~RequestFront() {
  stop();
  if (_wakeFd >= 0) ::close(_wakeFd);
}

bool RequestFront::Listen() {
  _stopping = false;
  _jobsClosed = false;
  _watcher = std::thread([this] { Watch(); });
  for (int i = 0; i < _options.workers; ++i) _workers.emplace_back([this] { Work(); });
  const bool served = listen_after_bind();
  _stopping = true;
  Wake();
  _watcher.join();
  {
    std::lock_guard lock(_jobMutex);
    _jobsClosed = true;
  }
  _jobReady.notify_all();
  for (std::thread& worker : _workers) worker.join();
  _workers.clear();
  std::lock_guard lock(_inboxMutex);
  for (Connection& connection : _inbox) CloseConnection(connection.fd);
  _inbox.clear();
  return served;
}

bool RequestFront::process_and_close_socket(socket_t sock) {
  const int flags = ::fcntl(sock, F_GETFL, 0);
  if (_stopping || _wakeFd < 0 || flags < 0 || ::fcntl(sock, F_SETFL, flags | O_NONBLOCK) != 0) {
    CloseConnection(sock);
    return false;
  }
  int yes = 1;
  ::setsockopt(sock, IPPROTO_TCP, TCP_NODELAY, &yes, sizeof yes);  // small answers go out at once
  Connection connection;
  connection.fd = sock;
  Return(std::move(connection));
  return true;
}

void RequestFront::Return(Connection connection) {
  connection.deadline = Clock::now() + std::chrono::duration_cast<Clock::duration>(
                                           std::chrono::duration<double>(_options.requestDeadlineSeconds));
  connection.continueSent = false;
  {
    std::lock_guard lock(_inboxMutex);
    if (!_stopping) {
      _inbox.push_back(std::move(connection));
      connection.fd = -1;
    }
  }
  if (connection.fd >= 0) CloseConnection(connection.fd);
  Wake();
}

void RequestFront::Wake() {
  const std::uint64_t one = 1;
  if (_wakeFd < 0) return;
  [[maybe_unused]] const ssize_t written = ::write(_wakeFd, &one, sizeof one);  // async-signal-safe
}

void RequestFront::CloseConnection(int fd) {
  if (fd < 0) return;
  ::shutdown(fd, SHUT_RDWR);
  ::close(fd);
}

void RequestFront::Watch() {
  std::vector<Connection> open;
  std::vector<pollfd> watches;
  while (!_stopping) {
    {
      std::lock_guard lock(_inboxMutex);
      for (Connection& connection : _inbox) {
        if (open.size() >= _options.maximumConnections) {
          CloseConnection(connection.fd);
          continue;
        }
        // A request already waiting behind the last one (pipelined) is looked at without a read.
        bool keep = true;
        if (!connection.buffer.empty() && TakeRequest(connection, keep)) continue;
        if (keep)
          open.push_back(std::move(connection));
        else
          CloseConnection(connection.fd);
      }
      _inbox.clear();
    }
    watches.assign(1, pollfd{_wakeFd, POLLIN, 0});
    auto next = Clock::now() + std::chrono::seconds(1);
    for (const Connection& connection : open) {
      watches.push_back(pollfd{connection.fd, POLLIN, 0});
      next = std::min(next, connection.deadline);
    }
    const auto wait = std::chrono::duration_cast<std::chrono::milliseconds>(next - Clock::now()).count();
    const int ready = ::poll(watches.data(), watches.size(), static_cast<int>(std::max<long long>(wait, 0) + 1));
    if (ready < 0 && errno != EINTR) break;
    if (watches[0].revents & POLLIN) {
      std::uint64_t count = 0;
      [[maybe_unused]] auto ignored = ::read(_wakeFd, &count, sizeof count);
    }
    const auto now = Clock::now();
    std::vector<Connection> still;
    still.reserve(open.size());
    for (std::size_t i = 0; i < open.size(); ++i) {
      Connection& connection = open[i];
      bool keep = true;
      if (watches[i + 1].revents != 0) {
        keep = ReadFrom(connection);
        if (connection.fd < 0) continue;  // handed to a worker
      }
      if (keep && now >= connection.deadline) {
        if (!connection.buffer.empty() && !connection.draining) {
          const std::size_t headEnd = connection.buffer.find("\r\n\r\n");
          if (headEnd == std::string::npos) {
            Refuse(connection, 408, "request not received in time",
                   "request 408 headers not received within " + Seconds(_options.requestDeadlineSeconds) + " s");
          } else {
            const Head head = ReadHead(std::string_view(connection.buffer).substr(0, headEnd + 2));
            Refuse(connection, 408, "body not received in time",
                   head.method + " " + head.target + " 408 body not received within " +
                       Seconds(_options.requestDeadlineSeconds) + " s");
          }
        }
        keep = false;
      }
      if (keep)
        still.push_back(std::move(connection));
      else
        CloseConnection(connection.fd);
    }
    open = std::move(still);
  }
  for (Connection& connection : open) CloseConnection(connection.fd);
}

bool RequestFront::ReadFrom(Connection& connection) {
  char chunk[64 * 1024];
  for (;;) {
    const ssize_t got = ::recv(connection.fd, chunk, sizeof chunk, 0);
    if (got > 0) {
      if (connection.draining) continue;  // an answer is out already: what follows is dropped
      connection.buffer.append(chunk, static_cast<std::size_t>(got));
      // Enough for the head and the largest body: more is not read until this request is handled.
      if (connection.buffer.size() > _options.maximumHeaderBytes + _options.maximumBodyBytes) break;
      continue;
    }
    if (got < 0 && errno == EINTR) continue;
    if (got < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) break;
    return false;  // closed by the client, or broken
  }
  if (connection.draining) return true;
  bool keep = true;
  TakeRequest(connection, keep);
  return keep;
}

bool RequestFront::TakeRequest(Connection& connection, bool& keep) {
  keep = true;
  const std::size_t headEnd = connection.buffer.find("\r\n\r\n");
  if (headEnd == std::string::npos) {
    if (connection.buffer.size() > _options.maximumHeaderBytes) {
      Refuse(connection, 431, "request head too large",
             "request 431 head over " + std::to_string(_options.maximumHeaderBytes) + " bytes");
    }
    return false;
  }
  if (headEnd + 4 > _options.maximumHeaderBytes) {
    Refuse(connection, 431, "request head too large",
           "request 431 head over " + std::to_string(_options.maximumHeaderBytes) + " bytes");
    return false;
  }
  Head head = ReadHead(std::string_view(connection.buffer).substr(0, headEnd + 2));
  const std::string name = head.method + " " + head.target;
  if (head.transferEncoding && !EqualsIgnoringCase(*head.transferEncoding, "identity")) {
    Refuse(connection, 411, "a body needs a Content-Length", name + " 411 body without Content-Length");
    return false;
  }
  std::size_t length = 0;
  if (head.contentLength) {
    const std::string& digits = *head.contentLength;
    if (digits.empty() || digits.size() > 12 ||
        !std::all_of(digits.begin(), digits.end(), [](unsigned char c) { return std::isdigit(c) != 0; })) {
      Refuse(connection, 400, "Content-Length is not a number", name + " 400 Content-Length is not a number");
      return false;
    }
    length = std::stoull(digits);
  }
  if (length > _options.maximumBodyBytes) {
    Refuse(connection, 413, "body too large",
           name + " 413 body over " + std::to_string(_options.maximumBodyBytes) + " bytes");
    return false;
  }
  std::size_t bodyStart = headEnd + 4;
  if (head.expect) {
    // The client waits for a go-ahead before its body; the routing behind sees the request
    // without the header, since its body is already here by then.
    connection.buffer.erase(head.expectLineStart, head.expectLineEnd - head.expectLineStart);
    bodyStart -= head.expectLineEnd - head.expectLineStart;
    if (EqualsIgnoringCase(*head.expect, "100-continue") && !connection.continueSent &&
        connection.buffer.size() < bodyStart + length) {
      connection.continueSent = true;
      if (!WriteAll(connection.fd, "HTTP/1.1 100 Continue\r\n\r\n",
                    Clock::now() + std::chrono::duration_cast<Clock::duration>(
                                       std::chrono::duration<double>(_options.writeTimeoutSeconds)))) {
        keep = false;
        return false;
      }
    }
  }
  if (connection.buffer.size() < bodyStart + length) return false;
  Job job;
  job.request = connection.buffer.substr(0, bodyStart + length);
  connection.buffer.erase(0, bodyStart + length);
  job.connection = std::move(connection);
  connection.fd = -1;
  {
    std::lock_guard lock(_jobMutex);
    _jobs.push_back(std::move(job));
  }
  _jobReady.notify_one();
  return true;
}

void RequestFront::Refuse(Connection& connection, int status, const std::string& error, const std::string& line) {
  const std::string body = JsonError(error);
  const std::string answer = "HTTP/1.1 " + std::to_string(status) + " " + Reason(status) +
                             "\r\nContent-Type: application/json\r\nContent-Length: " + std::to_string(body.size()) +
                             "\r\nConnection: close\r\n\r\n" + body;
  if (_print) _print(line);
  WriteAll(connection.fd, answer,
           Clock::now() + std::chrono::duration_cast<Clock::duration>(
                              std::chrono::duration<double>(_options.writeTimeoutSeconds)));
  // What the client is still sending is read and dropped until it stops or the deadline passes:
  // closing on unread bytes would reset the connection and could lose the answer on the way.
  ::shutdown(connection.fd, SHUT_WR);
  connection.buffer.clear();
  connection.draining = true;
}

void RequestFront::Work() {
  for (;;) {
    Job job;
    {
      std::unique_lock lock(_jobMutex);
      _jobReady.wait(lock, [this] { return _jobsClosed || !_jobs.empty(); });
      if (_jobs.empty()) return;
      job = std::move(_jobs.front());
      _jobs.pop_front();
    }
    Serve(std::move(job));
  }
}

void RequestFront::Serve(Job job) {
  Connection& connection = job.connection;
  ++connection.served;
  const bool last = connection.served >= _options.requestsPerConnection || _stopping;
  GatheredRequest stream(connection.fd, job.request, _options.writeTimeoutSeconds);
  bool closed = false;
  const bool answered = process_request(stream, last, closed, nullptr);
  if (!answered || closed || last || stream.failed() || stream.closes()) {
    CloseConnection(connection.fd);
    return;
  }
  Return(std::move(connection));
}

}  // namespace ORV::Tools::EventCollector
