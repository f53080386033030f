#pragma once

#include <optional>
#include <string>

namespace ORV::Kit::BaseKit::Network {

/// One service address in its four variants; a variant may be null (nullopt).
struct UrlPack {
  std::optional<std::string> WwDevUrl;   // not production, worldwide
  std::optional<std::string> WwProdUrl;  // production, worldwide
  std::optional<std::string> CnDevUrl;   // not production, China
  std::optional<std::string> CnProdUrl;  // production, China

  friend bool operator==(const UrlPack&, const UrlPack&) = default;
};

}  // namespace ORV::Kit::BaseKit::Network
