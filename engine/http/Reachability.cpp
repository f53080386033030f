/*
 * Decides whether a network is reachable by asking the current runtime's override first and
 * scanning the machine's interfaces only when none is set. The override lives in a runtime
 * service: writers go through Slot, while readers only look it up and accept that it may be
 * absent.
 */
#include "engine/http/Reachability.h"

#include <ifaddrs.h>
#include <net/if.h>
#include <sys/socket.h>

#include "engine/core/Runtime.h"

namespace Engine {
namespace {

// The runtime's override; shared so that a scoped override outliving its runtime restores nothing.
struct ReachabilityOverride {
  std::shared_ptr<std::optional<bool>> value = std::make_shared<std::optional<bool>>();
};

const std::shared_ptr<std::optional<bool>>& Slot(Runtime& runtime) {
  return runtime.Service<ReachabilityOverride>().value;
}

}  // namespace

bool Reachability::IsReachable() {
  // The condition tests whether an override exists, not its value, so a forced false is returned
  // as false.
  if (std::optional<bool> forced = Override()) return *forced;
  return HasNetworkInterface();
}

bool Reachability::HasNetworkInterface() {
  ifaddrs* list = nullptr;
  // A failed query counts as having no network.
  if (getifaddrs(&list) != 0) return false;
  bool found = false;
  for (ifaddrs* entry = list; entry != nullptr && !found; entry = entry->ifa_next) {
    // getifaddrs lists interfaces without an address too, with a null ifa_addr.
    if (entry->ifa_addr == nullptr) continue;
    int family = entry->ifa_addr->sa_family;
    bool up = (entry->ifa_flags & IFF_UP) != 0;
    bool loopback = (entry->ifa_flags & IFF_LOOPBACK) != 0;
    found = up && !loopback && (family == AF_INET || family == AF_INET6);
  }
  freeifaddrs(list);
  return found;
}

void Reachability::SetOverride(std::optional<bool> reachable) { *Slot(Runtime::Current()) = reachable; }

std::optional<bool> Reachability::Override() {
  Runtime* runtime = Runtime::TryCurrent();
  if (runtime == nullptr) return std::nullopt;
  const auto* state = runtime->FindService<ReachabilityOverride>();
  return state ? *state->value : std::nullopt;
}

ScopedReachabilityOverride::ScopedReachabilityOverride(bool reachable) {
  const std::shared_ptr<std::optional<bool>>& slot = Slot(Runtime::Current());
  _slot = slot;
  // Saved before the overwrite, so nested overrides unwind: with true outside and false inside,
  // leaving the inner scope brings back true.
  _previous = *slot;
  *slot = reachable;
}

ScopedReachabilityOverride::~ScopedReachabilityOverride() {
  if (auto slot = _slot.lock()) *slot = _previous;
}

}  // namespace Engine
