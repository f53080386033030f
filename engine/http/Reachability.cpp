#include "engine/http/Reachability.h"

#include <ifaddrs.h>
#include <net/if.h>
#include <sys/socket.h>

namespace Engine {
namespace {

std::optional<bool>& OverrideSlot() {
  static std::optional<bool> value;
  return value;
}

}  // namespace

bool Reachability::IsReachable() {
  if (OverrideSlot().has_value()) return *OverrideSlot();
  return HasNetworkInterface();
}

bool Reachability::HasNetworkInterface() {
  ifaddrs* list = nullptr;
  if (getifaddrs(&list) != 0) return false;
  bool found = false;
  for (ifaddrs* entry = list; entry != nullptr && !found; entry = entry->ifa_next) {
    if (entry->ifa_addr == nullptr) continue;
    int family = entry->ifa_addr->sa_family;
    bool up = (entry->ifa_flags & IFF_UP) != 0;
    bool loopback = (entry->ifa_flags & IFF_LOOPBACK) != 0;
    found = up && !loopback && (family == AF_INET || family == AF_INET6);
  }
  freeifaddrs(list);
  return found;
}

void Reachability::SetOverride(std::optional<bool> reachable) { OverrideSlot() = reachable; }

std::optional<bool> Reachability::Override() { return OverrideSlot(); }

}  // namespace Engine
