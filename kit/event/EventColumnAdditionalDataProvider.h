#pragma once

#include <string>
#include <utility>
#include <vector>

namespace ORV::Kit::EventKit {

/// One configuration entry: text pairs in insertion order, holding "key" and "value".
using AppConfig = std::vector<std::pair<std::string, std::string>>;

/// Gives configuration entries for the `configs` field; asked afresh for every event.
class EventColumnAdditionalDataProvider {
 public:
  virtual ~EventColumnAdditionalDataProvider() = default;
  /// The entries, in order; an empty map is skipped.
  virtual std::vector<AppConfig> GetAppConfigs() = 0;
};

}  // namespace ORV::Kit::EventKit
