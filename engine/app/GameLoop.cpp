#include "engine/app/GameLoop.h"

#include <chrono>
#include <csignal>
#include <thread>

#include "engine/files/Files.h"
#include "engine/log/Log.h"
#include "engine/random/Random.h"

namespace Engine {
namespace {

volatile std::sig_atomic_t gInterrupted = 0;

void OnInterrupt(int) { gInterrupted = 1; }

}  // namespace

GameLoop::GameLoop(const AppOptions& options) : _options(options), _presenter(std::make_unique<Presenter>()) {
  if (options.dataDir) Files::SetPersistentDataPath(*options.dataDir);
  if (options.seed) Random::InitState(*options.seed);
  _runtime = std::make_unique<Runtime>();
  _runtime->isPlaying = true;
  std::signal(SIGINT, OnInterrupt);
  std::signal(SIGTERM, OnInterrupt);
}

GameLoop::~GameLoop() {
  _runtime.reset();
  std::signal(SIGINT, SIG_DFL);
  std::signal(SIGTERM, SIG_DFL);
}

LoopResult GameLoop::Run() {
  using Clock = std::chrono::steady_clock;
  LoopResult result;
  const auto started = Clock::now();
  auto last = started;
  bool screenshotTaken = false;
  for (;;) {
    if (gInterrupted) {
      Log::Info("Interrupted: quitting");
      break;
    }
    if (!_presenter->PumpEvents()) break;
    double delta = _frameStep;
    if (_presenter->realTime()) {
      const int fps = _runtime->clock().targetFrameRate();
      if (fps > 0) {
        auto due = last + std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(1.0 / fps));
        std::this_thread::sleep_until(due);
      }
      auto now = Clock::now();
      delta = std::chrono::duration<double>(now - last).count();
      last = now;
    } else {
      _pacer.BeforeFrame(*_runtime, _frameStep);
    }
    _runtime->Frame(delta);
    _presenter->Present(*_runtime);
    ++result.frames;
    const double now = _runtime->clock().time();
    if (_options.screenshot && _options.at && !screenshotTaken && now + 1e-9 >= *_options.at) {
      screenshotTaken = true;
      if (!_presenter->Screenshot(*_options.screenshot)) {
        Log::Error("Cannot write the screenshot " + *_options.screenshot + " (no window to read from)");
        result.exitCode = 1;
      }
      break;
    }
    if (_options.seconds && now + 1e-9 >= *_options.seconds) break;
    if (_done && _done()) break;
    if (_runtime->quitRequested) break;
  }
  Application::Quit();
  result.gameSeconds = _runtime->clock().time();
  result.wallSeconds = std::chrono::duration<double>(Clock::now() - started).count();
  return result;
}

}  // namespace Engine
