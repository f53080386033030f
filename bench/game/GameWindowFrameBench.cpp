// The game scene's frame in a window (under Xvfb with software GL when there is no display), with
// the bot playing, against the 60 Hz frame budget (the peer is that budget). What is timed is the
// main thread's own time (CPU time of the thread), the part of a frame that can hold up the next
// one; software GL's rasteriser threads work beside it.
//
// - "game window frame": each round draws two seconds of play of one long game (run, finish, fight
//   and end screen go by over the rounds); the median round gives the ratio.
// - "worst game window frame": each round is a new window and game played by the bot through three
//   level changes (builds, fights, end screens and saves included); its worst frame after the first
//   presented one (which prepares the shaders and meshes) against the budget. The round's spread
//   of frame times is printed too.

#include <benchmark/benchmark.h>
#include <time.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "bench/support/Compare.h"
#include "bench/support/Xvfb.h"
#include "engine/app/FrameDriver.h"
#include "engine/core/Runtime.h"
#include "engine/files/Files.h"
#include "engine/files/TempFolder.h"
#include "engine/random/Random.h"
#include "engine/window/WindowPresenter.h"
#include "game/flow/MyGameManager.h"
#include "game/scene/GameScene.h"
#include "game/scene/SceneAssets.h"

namespace {

constexpr double kFrameStep = 1.0 / 60.0;
constexpr int kWidth = 540, kHeight = 960;
constexpr int kRoundFrames = 120;
constexpr int kLevelChanges = 3;

double ThreadSeconds() {
  timespec now{};
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
  return static_cast<double>(now.tv_sec) + static_cast<double>(now.tv_nsec) * 1e-9;
}

// A window and a new game in it, saving into a folder of its own; counts the level changes (each
// PreGame after the first).
struct GameWindow {
  Engine::TempFolder data{"orv-bench-window"};
  Engine::Runtime runtime;
  std::unique_ptr<Engine::FrameDriver> driver;
  GameSceneParts parts;
  Engine::ScopedConnection states;
  int preGames = 0;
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
    Engine::Files::SetPersistentDataPath(data.Path());  // the runtime's: the driver makes it current
    runtime.clock().SetTargetFrameRate(-1);             // as fast as the window can draw
    Engine::Random::InitState(1);
    GameSceneOptions options;
    options.bot = true;
    parts = BuildGameScene(runtime.scene(), LoadSceneAssets(GameAssets::DefaultFolder()), options);
    states = parts.manager->OnStateChanged.Subscribe([this](MyGameManager::GameState state) {
      if (state == MyGameManager::GameState::PreGame) ++preGames;
    });
  }
  int levelChanges() const { return std::max(preGames - 1, 0); }
  // One frame; the main thread's seconds in it.
  double Step() {
    const double start = ThreadSeconds();
    driver->Step();
    return ThreadSeconds() - start;
  }
};

void GameWindowRound(benchmark::State& state) {
  static GameWindow* game = [] {
    auto* made = new GameWindow();  // one game for every round
    if (made->driver)
      for (int i = 0; i < 10; ++i) made->Step();  // the first frames: prewarm, first text textures
    return made;
  }();
  if (!game->driver) {
    state.SkipWithError(("no GL window: " + game->error).c_str());
    return;
  }
  for (auto _ : state) {
    double seconds = 0;
    for (int i = 0; i < kRoundFrames; ++i) seconds += game->Step();
    state.counters["ours"] = seconds / kRoundFrames;
    state.counters["peer"] = kFrameStep;
  }
}

double Percentile(std::vector<double> values, double p) {
  if (values.empty()) return 0;
  std::sort(values.begin(), values.end());
  return values[std::min(values.size() - 1, static_cast<size_t>(p * static_cast<double>(values.size())))];
}

void WorstFrameRound(benchmark::State& state) {
  for (auto _ : state) {
    state.PauseTiming();
    auto game = std::make_unique<GameWindow>();
    state.ResumeTiming();
    if (!game->driver) {
      state.SkipWithError(("no GL window: " + game->error).c_str());
      return;
    }
    game->Step();  // the first presented frame
    std::vector<double> cpu, wall;
    size_t worstAt = 0;
    int worstLevelChanges = 0;
    double worstChange = 0;  // the frames that retire a track and build the next
    while (game->levelChanges() < kLevelChanges && cpu.size() < 40000) {
      const int changesBefore = game->levelChanges();
      const auto start = std::chrono::steady_clock::now();
      cpu.push_back(game->Step());
      wall.push_back(std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
      if (game->levelChanges() > changesBefore) worstChange = std::max(worstChange, cpu.back());
      if (cpu.back() >= cpu[worstAt]) {
        worstAt = cpu.size() - 1;
        worstLevelChanges = game->levelChanges();
      }
    }
    if (game->levelChanges() < kLevelChanges) {
      state.SkipWithError("the bot did not get through three level changes");
      return;
    }
    const double worst = cpu[worstAt];
    const auto over = std::count_if(cpu.begin(), cpu.end(), [](double s) { return s > kFrameStep; });
    std::fprintf(
        stderr,
        "worst game window frame: %zu frames (%.0f s of game); main thread p50 %.2f ms, p99 %.2f ms, max %.2f ms "
        "(frame %zu, after %d level changes), level change frames at most %.2f ms, %td over 16.7 ms; wall p50 "
        "%.2f ms, p99 %.2f ms, max %.2f ms\n",
        cpu.size(), static_cast<double>(cpu.size()) * kFrameStep, Percentile(cpu, 0.5) * 1e3,
        Percentile(cpu, 0.99) * 1e3, worst * 1e3, worstAt + 1, worstLevelChanges, worstChange * 1e3, over,
        Percentile(wall, 0.5) * 1e3, Percentile(wall, 0.99) * 1e3, Percentile(wall, 1.0) * 1e3);
    state.counters["ours"] = worst;
    state.counters["peer"] = kFrameStep;
    state.PauseTiming();
    game.reset();
    state.ResumeTiming();
  }
}

[[maybe_unused]] const bool kUnderXvfb = Bench::RestartUnderXvfbWithoutDisplay();
[[maybe_unused]] const bool kCompared =
    Bench::CompareWithin("game window frame vs 60 Hz budget", GameWindowRound,
                         {.rounds = 9, .iterations = 1, .unit = benchmark::kMillisecond}, "s per frame", "budget s");
[[maybe_unused]] const bool kWorstCompared =
    Bench::CompareWithin("worst game window frame vs 60 Hz budget", WorstFrameRound,
                         {.rounds = 3, .iterations = 1, .unit = benchmark::kSecond}, "worst s", "budget s");

}  // namespace
