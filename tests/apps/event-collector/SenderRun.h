#pragma once
// One headless run of the game's real event sender posting to `url`, on a given persistent data
// folder (or a fresh temporary one). Tests only.

#include <filesystem>
#include <memory>
#include <optional>
#include <string>

#include "engine/testing/Simulation.h"
#include "kit/base/devices/DeviceManagerImpl.h"
#include "kit/base/market/InstallationIdProvider.h"
#include "kit/event/EventKitHost.h"
#include "kit/event/EventSender.h"
#include "tests/template/core/StartupTestSupport.h"

namespace CollectorTests {

struct SenderRun {
  /// Without `dataFolder` the run has a fresh temporary one.
  explicit SenderRun(const std::string& url, std::optional<std::filesystem::path> dataFolder = std::nullopt)
      : sim(Engine::Testing::SimulationOptions{.dataFolder = std::move(dataFolder)}),
        host(ORV::Kit::EventKit::EventKitHost::Create(sim.scene())),
        sender(&host, std::make_shared<ORV::Kit::BaseKit::Devices::DeviceManagerImpl>("desktop", "FR")) {
    sender.Initialize(std::make_shared<ORV::Kit::BaseKit::InstallationIdProvider>(), false, true,
                      TemplateTests::kDevKey, url, TemplateTests::kAndroidKey, "1234567890");
  }
  /// Nothing pending, in flight or waiting to be sent (stored events may remain).
  bool Idle() const { return sender.PendingCount() == 0 && sender.InFlightCount() == 0 && !sender.SendJobScheduled(); }

  Engine::Testing::Simulation sim;
  ORV::Kit::EventKit::EventKitHost& host;
  ORV::Kit::EventKit::EventSender sender;
};

}  // namespace CollectorTests
