#include "game/app/MonsterRunApp.h"

#include <cstdio>
#include <filesystem>
#include <memory>

#include "engine/app/GameLoop.h"
#include "engine/files/Files.h"
#include "engine/log/Log.h"
#include "engine/window/WindowPresenter.h"
#include "game/scene/GameScene.h"
#include "game/scene/LevelReport.h"
#include "kit/event/EventSender.h"
#include "template/core/DeploymentSettings.h"
#include "template/core/GameCoordinatorImpl.h"
#include "template/core/TemplateGraph.h"
#include "template/core/TemplateStartup.h"

namespace {

// Keys and endpoints come from the deployment settings, checked before anything starts.
// Without --config: the working folder's config/deployment.json, else the one the build came from.
bool LoadDeploymentSettings(const Engine::AppOptions& options) {
  using ORV::PrototypeTemplate::DeploymentSettings;
  std::filesystem::path config = DeploymentSettings::DefaultPath;
  if (options.config) config = *options.config;
  else if (!std::filesystem::exists(config)) config = std::filesystem::path(MONSTER_RUN_SOURCE_DIR) / config;
  try {
    DeploymentSettings::SetProcessDefault(DeploymentSettings::Load(config));
  } catch (const ORV::PrototypeTemplate::DeploymentSettingsError& error) {
    std::fprintf(stderr, "monster-run: bad deployment settings: %s\n", error.what());
    return false;
  }
  return true;
}

// Every save and the installation id live in the data folder: one that cannot take a file stops
// the program at once with the reason, before any part of the game depends on it.
bool CheckDataFolder(const Engine::AppOptions& options) {
  try {
    const std::filesystem::path folder =
        options.dataDir ? std::filesystem::path(*options.dataDir) : Engine::Files::DefaultPersistentDataPath();
    Engine::Files::CheckWritableFolder(folder);
  } catch (const Engine::FileError& error) {
    std::fprintf(stderr, "monster-run: unusable data folder: %s\n", error.what());
    return false;
  }
  return true;
}

// What the analytics sender did during the run (the start-up may not have got that far).
void PrintEventCounters() {
  if (!ORV::PrototypeTemplate::TemplateGraph::TryGet()) return;
  auto* coordinator = dynamic_cast<ORV::PrototypeTemplate::GameCoordinatorImpl*>(
      &ORV::PrototypeTemplate::TemplateGraph::GameCoordinator());
  const auto* sender = coordinator ? coordinator->EventSender() : nullptr;
  if (!sender) return;
  const auto& c = sender->counters();
  std::printf("events: %lld accepted, %lld delivered, %lld stored offline, %lld returned to the store, %lld dropped\n",
              static_cast<long long>(c.accepted), static_cast<long long>(c.delivered),
              static_cast<long long>(c.storedOffline), static_cast<long long>(c.returnedToStore),
              static_cast<long long>(c.dropped()));
}

}  // namespace

int RunMonsterRun(Engine::AppOptions options, MonsterRunOptions game) {
  if (!LoadDeploymentSettings(options)) return 2;
  if (!CheckDataFolder(options)) return 1;
  Engine::Log::AddSink(Engine::ConsoleSink::ForStderr());
  GameAssets assets;
  try {
    assets = GameAssets::Load(GameAssets::DefaultFolder());
  } catch (const std::exception& e) {
    std::fprintf(stderr, "monster-run: bad designer data: %s\n", e.what());
    return 2;
  }
  Engine::GameLoop loop(options);
  // A window unless asked otherwise and one can be opened; MakePresenter logs why it could not.
  Engine::WindowOptions window;
  window.title = "Monster Run";
  window.width = 540;
  window.height = 960;
  Engine::PresenterChoice choice = Engine::MakePresenter(loop.runtime(), options, window);
  options.headless = !choice.window;
  loop.SetPresenter(std::move(choice.presenter));
  // A headless run with no other limit plays one level.
  if (options.headless && !options.seconds && !options.levels) options.levels = 1;

  // The first scene holds the framework's bootstrap; the game manager starts the framework from it.
  ORV::PrototypeTemplate::TemplateStartup::CreateBootstrap(loop.runtime().scene());
  GameSceneOptions sceneOptions;
  sceneOptions.bot = options.headless || game.bot;
  sceneOptions.startFramework = [](MyGameManager& manager) {
    return ORV::PrototypeTemplate::TemplateStartup::StartFramework(
        manager, [&manager](auto status) { manager.GameCoordinatorStatusChanged(status); });
  };
  GameSceneParts parts = BuildGameScene(loop.runtime().scene(), assets, sceneOptions);
  LevelReport report(*parts.manager);
  if (EndScreenBehaviour* screen = parts.registry->EndBehaviour.Get()) report.WatchEndScreen(*screen);
  if (options.levels) {
    const int wanted = *options.levels;
    // A level counts as played once its coins are banked and the next one is prepared.
    loop.SetStopCondition([&report, wanted] { return report.banked() >= wanted; });
  }
  Engine::LoopResult result = loop.Run();
  PrintEventCounters();
  std::printf("monster-run: %d levels prepared, %d started, %d finished, %d ended (%d won, %d lost), %d claimed, %d banked; "
              "%llu frames, %.2f s of game time in %.2f s\n",
              report.prepared(), report.started(), report.finished(), report.ended(), report.won(), report.lost(),
              report.claimed(), report.banked(), static_cast<unsigned long long>(result.frames), result.gameSeconds,
              result.wallSeconds);
  return result.exitCode;
}
