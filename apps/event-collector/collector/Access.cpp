/*
 * Decides who may post to a collector and who may read it. At start-up the loaders fill the key
 * list and the read token from files, raising on a bad one, and CheckListenAccess names what a
 * non-loopback host still lacks. Per request, KeyAccepted judges a post's key, OfferedReadToken
 * extracts the token a reader sent, and RateLimiter meters posts per client. Only the limiter
 * keeps state, behind its own mutex.
 */
#include "apps/event-collector/collector/Access.h"

#include <arpa/inet.h>

#include <algorithm>
#include <fstream>
#include <stdexcept>

namespace ORV::Tools::EventCollector {
namespace {

std::string Trim(std::string_view text) {
  const auto first = text.find_first_not_of(" \t\r\n");
  if (first == std::string_view::npos) return "";
  const auto last = text.find_last_not_of(" \t\r\n");
  return std::string(text.substr(first, last - first + 1));
}

constexpr std::size_t kShortestToken = 16;

}  // namespace

std::vector<std::string> LoadAppKeys(const std::string& path) {
  std::ifstream in(path);
  if (!in) throw std::runtime_error("cannot read the application keys file " + path);
  std::vector<std::string> keys;
  for (std::string line; std::getline(in, line);) {
    const std::string key = Trim(line);
    // Trimming comes first, so an indented '#' line is a comment too, and the '\r' of a CRLF file
    // never becomes part of a key.
    if (!key.empty() && key[0] != '#') keys.push_back(key);
  }
  if (keys.empty()) throw std::runtime_error("the application keys file " + path + " names no key");
  return keys;
}

std::string LoadReadToken(const std::string& path) {
  std::ifstream in(path);
  if (!in) throw std::runtime_error("cannot read the read token file " + path);
  std::string line;
  std::getline(in, line);
  const std::string token = Trim(line);
  // An empty file or a blank first line gives an empty token and is refused here, so a configured
  // token file cannot leave reading open.
  if (token.size() < kShortestToken)
    throw std::runtime_error("the read token in " + path + " is shorter than " + std::to_string(kShortestToken) +
                             " characters");
  return token;
}

bool ConstantTimeEqual(std::string_view a, std::string_view b) {
  // Every byte of the longer text is visited whatever differs; the lengths alone may show.
  const std::size_t length = std::max(a.size(), b.size());
  // Starting at 1 for unequal lengths keeps the zero padding below from matching: "a" and "a\0"
  // differ only here.
  unsigned char difference = a.size() == b.size() ? 0 : 1;
  for (std::size_t i = 0; i < length; ++i) {
    const unsigned char x = i < a.size() ? static_cast<unsigned char>(a[i]) : 0;
    const unsigned char y = i < b.size() ? static_cast<unsigned char>(b[i]) : 0;
    difference |= static_cast<unsigned char>(x ^ y);
  }
  return difference == 0;
}

bool KeyAccepted(const std::vector<std::string>& keys, std::string_view key) {
  bool accepted = false;
  // |= on bools does not short-circuit, unlike ||, so the loop goes on comparing after a match.
  for (const auto& listed : keys) accepted |= ConstantTimeEqual(listed, key);
  return accepted;
}

bool IsLoopbackAddress(const std::string& host) {
  if (host == "localhost") return true;
  in_addr v4{};
  // The top byte in host order is the first octet. No name is resolved: a host name other than
  // "localhost" counts as not loopback.
  if (inet_pton(AF_INET, host.c_str(), &v4) == 1) return (ntohl(v4.s_addr) >> 24) == 127;
  in6_addr v6{};
  if (inet_pton(AF_INET6, host.c_str(), &v6) == 1) return IN6_IS_ADDR_LOOPBACK(&v6);
  return false;
}

std::string CheckListenAccess(const std::string& host, const AccessOptions& access) {
  if (IsLoopbackAddress(host)) return "";
  std::string missing;
  if (access.appKeys.empty()) missing = "--app-keys FILE (the application keys that may post)";
  if (access.readToken.empty())
    missing += std::string(missing.empty() ? "" : " and ") + "--read-token-file FILE (the token that may read)";
  if (missing.empty()) return "";
  return "a collector listening on " + host + " (not loopback) needs " + missing;
}

std::string OfferedReadToken(const std::string& authorization, const std::string& cookie) {
  constexpr std::string_view bearer = "Bearer ";
  if (authorization.size() > bearer.size() &&
      std::equal(bearer.begin(), bearer.end(), authorization.begin(),
                 [](char a, char b) { return std::tolower(a) == std::tolower(b); }))
    return Trim(std::string_view(authorization).substr(bearer.size()));
  // Cookie: a=1; collector_read=TOKEN; b=2
  const std::string name = std::string(ReadCookieName) + "=";
  std::string_view rest = cookie;
  while (!rest.empty()) {
    const auto end = rest.find(';');
    const std::string pair = Trim(rest.substr(0, end));
    // The name includes its '=', so "collector_read2=x" does not match. In the example above,
    // "a=1" is passed over and the second pair yields TOKEN.
    if (pair.rfind(name, 0) == 0) return pair.substr(name.size());
    if (end == std::string_view::npos) break;
    rest.remove_prefix(end + 1);
  }
  return "";
}

// A burst of 0 falls back to one second's worth of posts, and at least 1, since Allow needs a
// whole token: 0.2 per second gives a bucket of 1.
RateLimiter::RateLimiter(double perSecond, double burst)
    : _perSecond(perSecond), _burst(std::max(1.0, burst > 0 ? burst : perSecond)) {}

bool RateLimiter::Allow(const std::string& client, Clock::time_point now) {
  if (_perSecond <= 0) return true;
  std::lock_guard lock(_mutex);
  // Buckets full again are forgotten now and then, so a crowd of addresses does not pile up.
  if (now - _lastSweep > std::chrono::seconds(60)) {
    // Dropping a full bucket loses nothing, as a returning client starts full anyway.
    std::erase_if(_buckets, [&](const auto& entry) {
      const double seconds = std::chrono::duration<double>(now - entry.second.at).count();
      return entry.second.tokens + seconds * _perSecond >= _burst;
    });
    _lastSweep = now;
  }
  auto [it, added] = _buckets.try_emplace(client, Bucket{_burst, now});
  Bucket& bucket = it->second;
  const double seconds = std::chrono::duration<double>(now - bucket.at).count();
  // At 2 per second, 0.5 tokens become 1.0 after 0.25 s and one post passes. A refused post takes
  // no token but keeps the refill so far.
  bucket.tokens = std::min(_burst, bucket.tokens + std::max(0.0, seconds) * _perSecond);
  bucket.at = now;
  if (bucket.tokens < 1.0) return false;
  bucket.tokens -= 1.0;
  return true;
}

}  // namespace ORV::Tools::EventCollector
