// The game reports its levels to the framework's coordinator: whole levels played by the bot, with
// the real start-up, event sender and HTTP path, against a collector on loopback.

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "engine/core/Application.h"
#include "engine/files/Files.h"
#include "engine/files/TempFolder.h"
#include "engine/http/Reachability.h"
#include "engine/testing/Simulation.h"
#include "game/scene/GameScene.h"
#include "game/scene/SceneAssets.h"
#include "template/core/DeploymentSettings.h"
#include "template/core/TemplateStartup.h"
#include "tests/apps/event-collector/CollectorFixture.h"
#include "tests/template/core/StartupTestSupport.h"

namespace GameTests {
namespace {

using ORV::PrototypeTemplate::TemplateStartup;

struct LevelEnd {
  int level;
  bool won;
};

// Plays `levels` whole levels on `dataFolder` with the development endpoints at `collectorBase`,
// then quits (what is still on the wire is waited for); returns how each level ended.
std::vector<LevelEnd> Play(const std::filesystem::path& dataFolder, const std::string& collectorBase, int levels) {
  std::vector<LevelEnd> ends;
  {
    Engine::Testing::Simulation sim(Engine::Testing::SimulationOptions{.dataFolder = dataFolder});
    Engine::ScopedReachabilityOverride online{true};
    ORV::PrototypeTemplate::DeploymentSettings::Install(sim.runtime(), TemplateTests::TestSettings(collectorBase));
    TemplateStartup::CreateBootstrap(sim.scene());
    GameSceneOptions options;
    options.bot = true;
    options.startFramework = [](MyGameManager& manager) {
      return TemplateStartup::StartFramework(manager, TemplateStartup::PrototypeKey,
                                             [&manager](auto status) { manager.GameCoordinatorStatusChanged(status); });
    };
    GameSceneParts parts = BuildGameScene(sim.scene(), LoadSceneAssets(GameAssets::DefaultFolder()), options);
    Engine::ScopedConnection watch = parts.manager->OnStateChanged.Subscribe([&](MyGameManager::GameState state) {
      if (state == MyGameManager::GameState::EndScreen)
        ends.push_back({parts.manager->LevelNumber, parts.manager->LevelWon});
    });
    EXPECT_TRUE(sim.RunUntil([&] { return static_cast<int>(ends.size()) >= levels; }, 60 * 60 * levels));
    // The last batch leaves 1.5 s after its last event.
    sim.RunSeconds(2.5);
    Engine::Application::Quit();
  }
  return ends;
}

TEST(LevelEventsTest, EveryLevelPlayedReachesTheCollectorAsTheFrameworksStartAndEndLevel) {
  Engine::TempFolder folder("level-events");
  const std::filesystem::path db = folder / "collector.db";
  CollectorTests::RunningCollector collector(db);
  const std::vector<LevelEnd> first = Play(folder / "data", collector.Base(), 3);
  ASSERT_EQ(first.size(), 3u);
  // A second run goes on from the saved level: the ids keep counting.
  const std::vector<LevelEnd> second = Play(folder / "data", collector.Base(), 1);
  ASSERT_EQ(second.size(), 1u);
  std::vector<LevelEnd> played = first;
  played.insert(played.end(), second.begin(), second.end());

  const auto rows = CollectorTests::Query(db,
                                          "SELECT event_type, value FROM events WHERE event_type IN ('start_level', "
                                          "'end_level') ORDER BY local_ts_millis, id");
  ASSERT_EQ(rows.size(), 2 * played.size()) << "one start and one end a level";
  for (size_t i = 0; i < played.size(); ++i) {
    const int level = static_cast<int>(i) + 1;
    EXPECT_EQ(played[i].level, level);
    const auto& start = rows[2 * i];
    const auto& end = rows[2 * i + 1];
    ASSERT_EQ(start[0], "start_level") << "level " << level;
    ASSERT_EQ(end[0], "end_level") << "level " << level;
    const auto startValue = nlohmann::json::parse(start[1]);
    const auto endValue = nlohmann::json::parse(end[1]);
    EXPECT_EQ(startValue.at("app_key"), "prototype_template");
    EXPECT_EQ(startValue.at("levelId"), level);
    EXPECT_EQ(endValue.at("levelId"), level);
    EXPECT_EQ(endValue.at("win"), played[i].won) << "level " << level;
    // The level's time runs from the first drag to the fight's decision: a few seconds of play.
    EXPECT_GT(endValue.at("level_time").get<double>(), 2.0) << end[1];
    EXPECT_LT(endValue.at("level_time").get<double>(), 60.0) << end[1];
  }
  // Still one application start a run.
  EXPECT_EQ(CollectorTests::Query(db, "SELECT COUNT(*) FROM events WHERE event_type = 'application_start'"),
            (std::vector<std::vector<std::string>>{{"2"}}));
}

}  // namespace
}  // namespace GameTests
