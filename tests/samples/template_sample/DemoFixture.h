#pragma once
// The sample level in a headless simulation, offline (its events wait in the sender's store), with
// helpers that tap cubes through the screen and record what the coordinator was told.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/camera/Camera.h"
#include "engine/http/Reachability.h"
#include "engine/testing/Simulation.h"
#include "kit/event/EventSender.h"
#include "samples/template_sample/DemoCube.h"
#include "samples/template_sample/DemoFlowManager.h"
#include "samples/template_sample/DemoGameManager.h"
#include "samples/template_sample/DemoGraph.h"
#include "samples/template_sample/DemoScene.h"
#include "samples/template_sample/DemoUIManager.h"
#include "template/core/DeploymentSettings.h"
#include "template/core/GameCoordinatorImpl.h"
#include "template/core/TemplateGraph.h"
#include "template/core/TemplateStartup.h"
#include "tests/template/core/StartupTestSupport.h"

namespace DemoTests {

using namespace ORV::PrototypeTemplate;
using namespace ORV::PrototypeTemplate::Demo;

class DemoLevelTest : public ::testing::Test {
 protected:
  void SetUp() override {
    DeploymentSettings::Install(sim.runtime(), TemplateTests::TestSettings());
    parts = BuildDemoScene(sim.scene());
    sim.Step();  // the flow starts: graphs, windows, pools, coordinator Ready, the first board
    ASSERT_TRUE(DemoGraph::IsReady());
    lifeCycle = TemplateGraph::GameCoordinator().OnGameLifeCycleChanged().Subscribe(
        [this](GameCoordinatorLifeCycle change) { lifeCycles.push_back(change); });
    reports = parts.flow->OnLevelReported().Subscribe([this](const DemoLevelReport& r) { levels.push_back(r); });
  }

  /// Runs until every cube on the board has landed.
  void WaitForBoard() {
    ASSERT_TRUE(sim.RunUntil(
        [this] {
          const auto cubes = parts.game->Cubes();
          if (cubes.size() != 5) return false;
          for (DemoCube* cube : cubes)
            if (!cube->InitDone()) return false;
          return true;
        },
        300));
  }
  glm::vec2 ScreenPointOf(const DemoCube& cube) {
    return glm::vec2(Engine::Camera::main()->WorldToScreenPoint(cube.transform().position()));
  }
  /// Presses and releases on the cube through the screen.
  void TapCube(DemoCube* cube) {
    sim.Tap(ScreenPointOf(*cube));
    sim.RunFrames(2);
  }
  DemoCube* WrongCube() {
    for (DemoCube* cube : parts.game->Cubes())
      if (cube->IsWrongCube()) return cube;
    return nullptr;
  }
  std::vector<DemoCube*> RightCubes() {
    std::vector<DemoCube*> right;
    for (DemoCube* cube : parts.game->Cubes())
      if (!cube->IsWrongCube()) right.push_back(cube);
    return right;
  }
  /// Presses the button of an opened end window and runs until the window has closed.
  template <typename W>
  void CloseThroughButton(W& window, ButtonUI& button) {
    ASSERT_TRUE(sim.RunUntil([&] { return window.VisibilityStatus() == WindowVisibilityStatus::Opened; }, 300));
    const Engine::Rect rect = button.Rect()->screenRect();
    sim.Tap({rect.x + rect.width / 2, rect.y + rect.height / 2});
    ASSERT_TRUE(sim.RunUntil([&] { return window.VisibilityStatus() == WindowVisibilityStatus::Closed; }, 300));
  }
  /// The (type, value) of every event the sender holds offline, oldest first.
  std::vector<std::pair<std::string, std::string>> StoredEvents() {
    auto& coordinator = dynamic_cast<GameCoordinatorImpl&>(TemplateGraph::GameCoordinator());
    std::vector<std::pair<std::string, std::string>> events;
    for (const auto& event : coordinator.EventSender()->persistedEvents())
      events.emplace_back(event.Text("event_type"), event.Text("value"));
    return events;
  }
  std::vector<std::string> StoredEventTypes() {
    std::vector<std::string> types;
    for (const auto& [type, value] : StoredEvents()) types.push_back(type);
    return types;
  }

  Engine::Testing::Simulation sim;
  Engine::ScopedReachabilityOverride offline{false};
  DemoSceneParts parts;
  std::vector<GameCoordinatorLifeCycle> lifeCycles;
  std::vector<DemoLevelReport> levels;
  Engine::ScopedConnection lifeCycle;
  Engine::ScopedConnection reports;
};

}  // namespace DemoTests
