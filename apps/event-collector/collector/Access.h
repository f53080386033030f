#pragma once
// Who may post to a collector and who may read it. A collector on loopback serves its own machine
// and needs none of this; one listening on another address must be told the accepted application
// keys and the read token (CheckListenAccess), and either works on loopback too.
//   - Posts (/ev) carry an application key (X-App-Key): with a key list, only a listed key is
//     accepted (compared in constant time, every listed key each time), anything else is 401.
//   - Reading (/stats, /kpis, the dashboard) takes the read token: "Authorization: Bearer <token>"
//     or the cookie the login form sets. 401 otherwise.
//   - Posts (/ev, /ping, the login form) are limited per client address: a bucket of `postBurst`
//     posts refilled at `postsPerSecond`; past it, 429.
// TLS is the balancer's: a collector speaks plain HTTP.

#include <chrono>
#include <cstdint>
#include <mutex>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace ORV::Tools::EventCollector {

struct AccessOptions {
  /// Accepted application keys; empty: any well-formed key.
  std::vector<std::string> appKeys;
  /// The read token; empty: reading is open.
  std::string readToken;
  /// Posts per second per client address, and the burst allowed; 0: no limit.
  double postsPerSecond = 0;
  double postBurst = 0;
  /// A request header the balancer in front sets to the client's address (its last
  /// comma-separated entry is taken); empty: the connection's peer address.
  std::string clientAddressHeader;
};

/// The keys of `path`, one a line (blank lines and lines starting with '#' skipped, spaces around
/// a key trimmed). Raises std::runtime_error when the file cannot be read or names no key.
std::vector<std::string> LoadAppKeys(const std::string& path);
/// The token of `path` (its first line, trimmed). Raises std::runtime_error when the file cannot
/// be read or the token is shorter than 16 characters.
std::string LoadReadToken(const std::string& path);

/// a == b, in a time that depends only on the lengths.
bool ConstantTimeEqual(std::string_view a, std::string_view b);
/// True when `key` is one of `keys`; every key is compared, whichever matches.
bool KeyAccepted(const std::vector<std::string>& keys, std::string_view key);

/// True for an address that only this machine reaches (127.0.0.0/8, ::1, "localhost").
bool IsLoopbackAddress(const std::string& host);
/// "" when a collector may listen on `host` with `access`; otherwise why not.
std::string CheckListenAccess(const std::string& host, const AccessOptions& access);

/// The read token of a request's Authorization and Cookie headers ("" when neither has one).
std::string OfferedReadToken(const std::string& authorization, const std::string& cookie);
/// The cookie that carries the read token.
constexpr const char* ReadCookieName = "collector_read";

/// Token buckets per client address. Thread-safe.
class RateLimiter {
 public:
  using Clock = std::chrono::steady_clock;
  RateLimiter(double perSecond, double burst);
  /// True when `client` may post now (and takes one post from its bucket).
  bool Allow(const std::string& client, Clock::time_point now = Clock::now());
  bool Limited() const { return _perSecond > 0; }

 private:
  struct Bucket {
    double tokens;
    Clock::time_point at;
  };
  double _perSecond, _burst;
  std::mutex _mutex;
  std::unordered_map<std::string, Bucket> _buckets;
  Clock::time_point _lastSweep{};
};

}  // namespace ORV::Tools::EventCollector
