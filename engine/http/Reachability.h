#pragma once
// Whether the machine can reach any network, as the platform reports it to the kit.

#include <memory>
#include <optional>

namespace Engine {

class Reachability {
 public:
  /// True when some network is reachable: the current runtime's override when one is set, else
  /// the machine's interfaces (see HasNetworkInterface).
  static bool IsReachable();
  /// True when an interface is up and carries a non-loopback IPv4 or IPv6 address.
  static bool HasNetworkInterface();
  /// Forces the answer of IsReachable in the current runtime (tests and samples go offline and
  /// online with it); nullopt returns to the interfaces. Other runtimes are not affected. Raises
  /// std::logic_error when no runtime is current.
  static void SetOverride(std::optional<bool> reachable);
  /// The current runtime's override; nullopt when none is set or no runtime is current.
  static std::optional<bool> Override();
};

/// Sets the current runtime's reachability override for its lifetime and restores the previous one
/// after (nothing to restore once that runtime has gone). Raises std::logic_error when no runtime is
/// current: declare it after the simulation.
class ScopedReachabilityOverride {
 public:
  explicit ScopedReachabilityOverride(bool reachable);
  ~ScopedReachabilityOverride();
  ScopedReachabilityOverride(const ScopedReachabilityOverride&) = delete;
  ScopedReachabilityOverride& operator=(const ScopedReachabilityOverride&) = delete;

 private:
  std::weak_ptr<std::optional<bool>> _slot;
  std::optional<bool> _previous;
};

}  // namespace Engine
