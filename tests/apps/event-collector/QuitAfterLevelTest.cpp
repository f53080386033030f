// A quit right after a level: the level's events are posted by the quit itself, without waiting
// for the sender's quiet period, and reach a listening collector; with none listening they are
// kept for the next run.

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Application.h"
#include "engine/files/Files.h"
#include "engine/files/TempFolder.h"
#include "engine/http/Reachability.h"
#include "engine/testing/Simulation.h"
#include "kit/event/EventStorage.h"
#include "template/core/DeploymentSettings.h"
#include "template/core/GameReport.h"
#include "template/core/IGameCoordinator.h"
#include "template/core/TemplateGraph.h"
#include "template/core/TemplateStartup.h"
#include "tests/apps/event-collector/CollectorFixture.h"
#include "tests/template/core/StartupTestSupport.h"

namespace {

using CollectorTests::Query;
using CollectorTests::RunningCollector;
using namespace ORV::PrototypeTemplate;

class QuitAfterLevel : public ::testing::Test {
 protected:
  // One launch: start-up, a level of `levelSeconds`, then a quit in the frame after EndLevel.
  // Returns the real time the quit took.
  double PlayOneLevelAndQuit(const std::string& collectorBase, double levelSeconds) {
    double quitSeconds = 0;
    {
      Engine::Testing::Simulation sim(Engine::Testing::SimulationOptions{.dataFolder = data});
      Engine::ScopedReachabilityOverride online{true};
      DeploymentSettings::Install(sim.runtime(), TemplateTests::TestSettings(collectorBase));
      auto& graph = TemplateStartup::CreateBootstrap(sim.scene());
      auto& starter = graph.gameObject().AddComponent<TemplateStartupBehaviour>();
      EXPECT_TRUE(sim.RunUntil([&] { return starter.status() == GameCoordinatorInitializationStatus::Ready; }, 10));
      IGameCoordinator& coordinator = TemplateGraph::GameCoordinator();
      coordinator.StartLevel(7);
      sim.RunSeconds(levelSeconds);
      coordinator.EndLevel(std::make_shared<GameReport>(7, 1.0f, GameResultState::Win));
      sim.Step();
      EXPECT_GT(coordinator.EventsWaiting(), 0u) << "the level's events were sent before the quit";
      const auto before = std::chrono::steady_clock::now();
      Engine::Application::Quit();
      quitSeconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - before).count();
    }
    return quitSeconds;
  }

  std::vector<std::string> StoredTypes() {
    Engine::Testing::Simulation sim(Engine::Testing::SimulationOptions{.dataFolder = data});
    std::vector<std::string> types;
    for (const auto& event : ORV::Kit::EventKit::EventStorage().GetSavedEvents())
      types.push_back(event.Text("event_type"));
    return types;
  }

  Engine::TempFolder folder;
  std::filesystem::path data = folder / "data";
  std::filesystem::path db = folder / "collector.db";
};

TEST_F(QuitAfterLevel, TheLevelsEventsReachAListeningCollector) {
  RunningCollector collector(db);
  PlayOneLevelAndQuit(collector.Base(), 0.5);
  EXPECT_EQ(Query(db,
                  "SELECT event_type, json_extract(value, '$.levelId') FROM events"
                  " WHERE event_type IN ('start_level', 'end_level') ORDER BY id"),
            (std::vector<std::vector<std::string>>{{"start_level", "7"}, {"end_level", "7"}}));
  EXPECT_EQ(Query(db, "SELECT COUNT(*) FROM events WHERE event_type = 'application_start'"),
            (std::vector<std::vector<std::string>>{{"1"}}));
  EXPECT_TRUE(StoredTypes().empty());
}

TEST_F(QuitAfterLevel, WithNoCollectorListeningTheEventsAreKeptForTheNextRun) {
  std::string base;
  {
    RunningCollector probe(folder / "probe.db");  // a port that was free a moment ago, now refused
    base = probe.Base();
  }
  const double quitSeconds = PlayOneLevelAndQuit(base, 0.5);
  EXPECT_LT(quitSeconds, 5.0);  // the quit's wait is bounded (2 s) and a refused post ends sooner
  const auto stored = StoredTypes();
  EXPECT_EQ(std::count(stored.begin(), stored.end(), "start_level"), 1);
  EXPECT_EQ(std::count(stored.begin(), stored.end(), "end_level"), 1);
  EXPECT_EQ(std::count(stored.begin(), stored.end(), "application_start"), 1);
}

}  // namespace
