#pragma once
// Named service addresses, answered in the variant of the configuration chosen at construction.

#include <map>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>

#include "kit/base/network/UrlPack.h"

namespace ORV::Kit::BaseKit::Network {

using ManagedUrls = std::map<std::string, UrlPack>;

/// Raised by UrlLibrary::GetUrl for a key never registered: "Unknown ManagedUrl key - <key>".
class UnknownUrlKeyException : public std::out_of_range {
 public:
  using std::out_of_range::out_of_range;
};

class UrlLibrary {
 public:
  /// Uses `managedUrls` itself (not a copy), or a new empty map when null. `prod`: production
  /// addresses; `wwConfig`: worldwide (true) or China (false).
  UrlLibrary(std::shared_ptr<ManagedUrls> managedUrls, bool prod, bool wwConfig);

  /// Adds `urls` under `urlKey`; a key already present keeps its first pack.
  void AddManagedUrl(const std::string& urlKey, const UrlPack& urls);
  /// The variant of `urlKey`'s pack for this configuration (nullopt when that variant is null).
  /// Keys compare exactly. Raises UnknownUrlKeyException for an unknown key.
  std::optional<std::string> GetUrl(const std::string& urlKey) const;

  /// The variant of `pack` for a configuration: prod+ww → WwProdUrl, prod+cn → CnProdUrl,
  /// dev+ww → WwDevUrl, dev+cn → CnDevUrl.
  static const std::optional<std::string>& Select(const UrlPack& pack, bool prod, bool wwConfig);

 private:
  std::shared_ptr<ManagedUrls> _managedUrls;
  bool _prod;
  bool _wwConfig;
};

}  // namespace ORV::Kit::BaseKit::Network
