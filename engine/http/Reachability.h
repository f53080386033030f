#pragma once
// Whether the machine can reach any network, as the platform reports it to the kit.

#include <optional>

namespace Engine {

class Reachability {
 public:
  /// True when some network is reachable: the override when one is set, else the machine's
  /// interfaces (see HasNetworkInterface).
  static bool IsReachable();
  /// True when an interface is up and carries a non-loopback IPv4 or IPv6 address.
  static bool HasNetworkInterface();
  /// Forces the answer of IsReachable (tests and samples go offline and online with it); nullopt
  /// returns to the interfaces. Process-wide.
  static void SetOverride(std::optional<bool> reachable);
  static std::optional<bool> Override();
};

/// Sets a reachability override for its lifetime and restores the previous one after.
class ScopedReachabilityOverride {
 public:
  explicit ScopedReachabilityOverride(bool reachable) : _previous(Reachability::Override()) {
    Reachability::SetOverride(reachable);
  }
  ~ScopedReachabilityOverride() { Reachability::SetOverride(_previous); }
  ScopedReachabilityOverride(const ScopedReachabilityOverride&) = delete;
  ScopedReachabilityOverride& operator=(const ScopedReachabilityOverride&) = delete;

 private:
  std::optional<bool> _previous;
};

}  // namespace Engine
