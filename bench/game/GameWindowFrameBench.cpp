// The game scene's frame in a window (under Xvfb with software GL when there is no display), with
// the bot playing the first level, against the 60 Hz frame budget (the peer is that budget). Each
// round draws two seconds of play; the median round gives the ratio.

#include <benchmark/benchmark.h>

#include <chrono>
#include <memory>
#include <string>

#include "bench/support/Compare.h"
#include "bench/support/Xvfb.h"
#include "engine/app/FrameDriver.h"
#include "engine/core/Runtime.h"
#include "engine/random/Random.h"
#include "engine/window/WindowPresenter.h"
#include "game/scene/GameScene.h"

namespace {

constexpr double kFrameStep = 1.0 / 60.0;
constexpr int kWidth = 540, kHeight = 960;
constexpr int kRoundFrames = 120;

// One window and one level for the whole program: the rounds go on through the run, the finish,
// the fight and the end screen.
struct GameWindow {
  Engine::Runtime runtime;
  std::unique_ptr<Engine::FrameDriver> driver;
  std::string error;

  GameWindow() {
    runtime.isPlaying = true;
    Engine::WindowOptions window;
    window.title = "Monster Run (benchmark)";
    window.width = kWidth;
    window.height = kHeight;
    window.vsync = false;
    auto renderer = Engine::GlRenderer::Open(window, error);
    if (!renderer) return;
    driver = std::make_unique<Engine::FrameDriver>(
        runtime, std::make_unique<Engine::WindowPresenter>(runtime, std::move(renderer)), kFrameStep);
    runtime.clock().SetTargetFrameRate(-1);  // as fast as the window can draw
    Engine::Random::InitState(1);
    GameSceneOptions options;
    options.bot = true;
    BuildGameScene(runtime.scene(), GameAssets::Load(GameAssets::DefaultFolder()), options);
    for (int i = 0; i < 10; ++i) driver->Step();  // warm up: shaders, meshes and text textures
  }
};

void GameWindowRound(benchmark::State& state) {
  static GameWindow game;
  if (!game.driver) {
    state.SkipWithError(("no GL window: " + game.error).c_str());
    return;
  }
  for (auto _ : state) {
    const auto start = std::chrono::steady_clock::now();
    for (int i = 0; i < kRoundFrames; ++i) game.driver->Step();
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    state.counters["ours"] = seconds / kRoundFrames;
    state.counters["peer"] = kFrameStep;
  }
}

[[maybe_unused]] const bool kUnderXvfb = Bench::RestartUnderXvfbWithoutDisplay();
[[maybe_unused]] const bool kCompared =
    Bench::CompareWithin("game window frame vs 60 Hz budget", GameWindowRound,
                         {.rounds = 9, .iterations = 1, .unit = benchmark::kMillisecond}, "s per frame", "budget s");

}  // namespace
