#include "samples/kit_sample/DemoConfigAdditionalDataProvider.h"

namespace ORV::Kit::EventKit::Demo {

std::vector<AppConfig> DemoConfigAdditionalDataProvider::GetAppConfigs() {
  return {AppConfig{{"key", "demoKey1"}, {"value", "demoValue1"}},
          AppConfig{{"key", "demoKey2"}, {"value", "demoValue2"}}};
}

}  // namespace ORV::Kit::EventKit::Demo
