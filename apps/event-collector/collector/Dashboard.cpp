#include "apps/event-collector/collector/Dashboard.h"

namespace ORV::Tools::EventCollector {

const std::string& DashboardPage() {
  static const std::string page = "<!doctype html><title>Collector</title>";
  return page;
}

}  // namespace ORV::Tools::EventCollector
