// The game scene's frame in a window (under Xvfb with software GL when there is no display), with
// the bot playing the first level, against the 60 Hz frame budget (the peer is that budget). Short
// rounds of frames; the median round gives the ratio. Without a display the benchmark starts itself again inside xvfb-run.

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <unistd.h>
#include <vector>

#include "bench/support/CompareReporter.h"
#include "engine/core/Runtime.h"
#include "engine/random/Random.h"
#include "engine/window/WindowPresenter.h"
#include "game/scene/GameScene.h"

namespace {

constexpr double kFrameStep = 1.0 / 60.0;
constexpr int kWidth = 540, kHeight = 960;
constexpr int kRoundFrames = 120, kRounds = 9;

std::vector<double> gRounds;  // seconds per frame of each round

void BM_GameWindowFrame(benchmark::State& state) {
  Engine::Runtime runtime;
  Engine::RuntimeScope current(runtime);
  runtime.isPlaying = true;
  Engine::WindowOptions window;
  window.title = "Monster Run (benchmark)";
  window.width = kWidth;
  window.height = kHeight;
  window.vsync = false;
  std::string error;
  auto renderer = Engine::GlRenderer::Open(window, error);
  if (!renderer) {
    state.SkipWithError(("no GL window: " + error).c_str());
    return;
  }
  state.SetLabel(renderer->videoDriver());
  Engine::WindowPresenter presenter(runtime, std::move(renderer));
  Engine::Random::InitState(1);
  GameAssets assets = GameAssets::Load(GameAssets::DefaultFolder());
  GameSceneOptions options;
  options.bot = true;
  GameSceneParts parts = BuildGameScene(runtime.scene(), assets, options);
  (void)parts;
  auto frame = [&] {
    presenter.PumpEvents();
    runtime.Frame(kFrameStep);
    presenter.Render(runtime);
  };
  for (int i = 0; i < 10; ++i) frame();  // warm up: shaders, meshes and text textures
  // Rounds of 120 frames (two seconds of play) one after the other through the first level: the
  // run, the finish, the fight and the end screen.
  using Clock = std::chrono::steady_clock;
  auto roundStart = Clock::now();
  std::int64_t frames = 0;
  for (auto _ : state) {
    frame();
    if (++frames % kRoundFrames == 0) {
      const auto now = Clock::now();
      gRounds.push_back(std::chrono::duration<double>(now - roundStart).count() / kRoundFrames);
      roundStart = now;
    }
  }
  state.counters["fps"] = benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_GameWindowFrame)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(kRoundFrames * kRounds);

// With no display, runs this same benchmark inside a virtual X server; answers only on failure.
void RestartUnderXvfb(int argc, char** argv) {
  const char* display = std::getenv("DISPLAY");
  if ((display && *display) || std::getenv("ORV_GAME_BENCH_UNDER_XVFB")) return;
  if (std::system("command -v xvfb-run >/dev/null 2>&1") != 0) return;
  char self[4096] = {};
  if (readlink("/proc/self/exe", self, sizeof self - 1) <= 0) return;
  std::vector<std::string> args = {"xvfb-run", "-a", "-s", "-screen 0 1280x1024x24", "env",
                                   "-u", "SDL_VIDEODRIVER", "ORV_GAME_BENCH_UNDER_XVFB=1", self};
  for (int i = 1; i < argc; ++i) args.emplace_back(argv[i]);
  std::vector<char*> raw;
  for (auto& a : args) raw.push_back(a.data());
  raw.push_back(nullptr);
  std::fflush(stdout);
  execvp(raw[0], raw.data());
  std::perror("game-window-bench: cannot start xvfb-run");
}

}  // namespace

int main(int argc, char** argv) {
  RestartUnderXvfb(argc, argv);
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  Bench::CompareReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  if (!gRounds.empty()) {
    std::vector<double> rounds = gRounds;
    std::nth_element(rounds.begin(), rounds.begin() + static_cast<long>(rounds.size() / 2), rounds.end());
    const double median = rounds[rounds.size() / 2];
    std::printf("game window: median %.2f ms a frame over %zu rounds (budget %.2f ms)\n", median * 1e3,
                gRounds.size(), kFrameStep * 1e3);
    std::printf("compare game window frame vs 60 Hz budget: ours/peer = %.3f\n", median / kFrameStep);
  }
  benchmark::Shutdown();
  return 0;
}
