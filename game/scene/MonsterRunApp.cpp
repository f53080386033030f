/*
 * Loads the designer data, sets up the loop and its presenter, builds the scene and runs it until
 * the loop ends, then prints totals and returns the loop's exit code. Bad data ends the program
 * with code 2 before any window is opened.
 */
#include "game/scene/MonsterRunApp.h"

#include <cstdio>
#include <memory>

#include "engine/app/GameLoop.h"
#include "engine/log/Log.h"
#include "engine/render/WindowPresenter.h"
#include "game/scene/GameScene.h"
#include "game/scene/LevelReport.h"

int RunMonsterRun(Engine::AppOptions options) {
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
  // Records what was really obtained: if no window could be opened, the run counts as headless
  // from here on, with the bot playing and the one-level default below.
  options.headless = !choice.window;
  loop.SetPresenter(std::move(choice.presenter));
  // A headless run with no other limit plays one level.
  if (options.headless && !options.seconds && !options.levels) options.levels = 1;

  GameSceneOptions sceneOptions;
  sceneOptions.bot = options.headless;
  GameSceneParts parts = BuildGameScene(loop.runtime().scene(), assets, sceneOptions);
  LevelReport report(*parts.manager);
  if (options.levels) {
    const int wanted = *options.levels;
    // `report` is captured by reference, so it must outlive loop.Run().
    loop.SetStopCondition([&report, wanted] { return report.finished() >= wanted; });
  }
  Engine::LoopResult result = loop.Run();
  std::printf("monster-run: %d levels prepared, %d started, %d finished; %llu frames, %.2f s of game time in %.2f s\n",
              report.prepared(), report.started(), report.finished(), static_cast<unsigned long long>(result.frames),
              result.gameSeconds, result.wallSeconds);
  return result.exitCode;
}
