#pragma once
// Two fixed configuration entries for the `configs` field of the kit sample's events.

#include <vector>

#include "kit/event/EventColumnAdditionalDataProvider.h"

namespace ORV::Kit::EventKit::Demo {

class DemoConfigAdditionalDataProvider : public EventColumnAdditionalDataProvider {
 public:
  /// {key: demoKey1, value: demoValue1}, then {key: demoKey2, value: demoValue2}.
  std::vector<AppConfig> GetAppConfigs() override;
};

}  // namespace ORV::Kit::EventKit::Demo
