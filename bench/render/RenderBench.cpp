// Frames of the engine showroom: drawn in a window (under Xvfb with software GL when there is no
// display), and headless with nothing drawn, side by side. Without a display the benchmark starts
// itself again inside xvfb-run.

#include <benchmark/benchmark.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "bench/support/Compare.h"
#include "bench/support/Xvfb.h"
#include "engine/app/FrameDriver.h"
#include "engine/core/Runtime.h"
#include "engine/window/WindowPresenter.h"
#include "samples/showroom/ShowroomScene.h"

namespace {

constexpr double kFrameStep = 1.0 / 60.0;

void BM_ShowroomWindowFrame(benchmark::State& state) {
  Engine::Runtime runtime;
  runtime.isPlaying = true;
  Engine::WindowOptions window;
  window.title = "Engine showroom (benchmark)";
  window.width = Engine::Showroom::kWidth;
  window.height = Engine::Showroom::kHeight;
  window.vsync = false;
  std::string error;
  auto renderer = Engine::GlRenderer::Open(window, error);
  if (!renderer) {
    state.SkipWithError(("no GL window: " + error).c_str());
    return;
  }
  state.SetLabel(renderer->videoDriver());
  Engine::FrameDriver driver(runtime, std::make_unique<Engine::WindowPresenter>(runtime, std::move(renderer)),
                             kFrameStep);
  runtime.clock().SetTargetFrameRate(-1);  // as fast as the window can draw
  Engine::Showroom::Build(runtime.scene());
  for (int i = 0; i < 10; ++i) driver.Step();  // warm up: shaders, meshes and text textures
  for (auto _ : state) driver.Step();
  state.counters["fps"] = benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
}

void BM_ShowroomHeadlessFrame(benchmark::State& state) {
  Engine::Runtime runtime;
  runtime.isPlaying = true;
  runtime.screen().width = Engine::Showroom::kWidth;
  runtime.screen().height = Engine::Showroom::kHeight;
  Engine::FrameDriver driver(runtime, std::make_unique<Engine::Presenter>(), kFrameStep);
  Engine::Showroom::Build(runtime.scene());
  for (int i = 0; i < 10; ++i) driver.Step();
  for (auto _ : state) driver.Step();
  state.counters["fps"] = benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
}

[[maybe_unused]] const bool kCompared =
    Bench::Compare("showroom window vs headless", {"window", BM_ShowroomWindowFrame},
                   {"headless", BM_ShowroomHeadlessFrame}, {.rounds = 7});

[[maybe_unused]] const bool kUnderXvfb = Bench::RestartUnderXvfbWithoutDisplay("1280x800x24");

}  // namespace
