/*
 * Finds an address by key in a shared map and picks one of its four variants by two flags fixed at
 * construction. Other holders of the same map see added packs, and their changes show here.
 */
#include "kit/base/network/UrlLibrary.h"

namespace ORV::Kit::BaseKit::Network {

UrlLibrary::UrlLibrary(std::shared_ptr<ManagedUrls> managedUrls, bool prod, bool wwConfig)
    : _managedUrls(managedUrls ? std::move(managedUrls) : std::make_shared<ManagedUrls>()),
      _prod(prod),
      _wwConfig(wwConfig) {}

void UrlLibrary::AddManagedUrl(const std::string& urlKey, const UrlPack& urls) {
  _managedUrls->try_emplace(urlKey, urls);
}

std::optional<std::string> UrlLibrary::GetUrl(const std::string& urlKey) const {
  auto it = _managedUrls->find(urlKey);
  if (it == _managedUrls->end()) throw UnknownUrlKeyException("Unknown ManagedUrl key - " + urlKey);
  // A null variant is returned as it is, with no fallback to another one.
  return Select(it->second, _prod, _wwConfig);
}

const std::optional<std::string>& UrlLibrary::Select(const UrlPack& pack, bool prod, bool wwConfig) {
  if (prod) return wwConfig ? pack.WwProdUrl : pack.CnProdUrl;
  return wwConfig ? pack.WwDevUrl : pack.CnDevUrl;
}

}  // namespace ORV::Kit::BaseKit::Network
