/*
 * Runs a runtime's frames one Step at a time, with Pace deciding how long each lasts. Drawing is
 * not called from Step but from the render system that the constructor registers with the runtime.
 * _lastFrame carries the wall time from one Step to the next, and the screenshot members hold one
 * request and its outcome.
 */
#include "engine/app/FrameDriver.h"

#include <thread>

#include "engine/core/Runtime.h"
#include "engine/log/Log.h"

namespace Engine {

FrameDriver::FrameDriver(Runtime& runtime, std::unique_ptr<Presenter> presenter, double frameStep)
    : _runtime(runtime),
      _scope(runtime),
      _presenter(presenter ? std::move(presenter) : std::make_unique<Presenter>()),
      _frameStep(frameStep) {
  _runtime.SetDriver(this);
  // The presenter is looked up at each call, so SetPresenter can replace it without registering
  // again.
  _render = _runtime.AddSystem(FrameSystem::Render, [this] { _presenter->Render(_runtime); });
}

FrameDriver::~FrameDriver() {
  // Another driver may have registered itself since; its registration must stay.
  if (_runtime.driver() == this) _runtime.SetDriver(nullptr);
}

void FrameDriver::SetPresenter(std::unique_ptr<Presenter> presenter) {
  _presenter = presenter ? std::move(presenter) : std::make_unique<Presenter>();
}

double FrameDriver::Pace() {
  using SteadyClock = std::chrono::steady_clock;
  if (!_presenter->realTime()) {
    _pacer.BeforeFrame(_runtime, _frameStep);
    return _frameStep;
  }
  // A window: the frame lasts what the wall clock says, at most the target frame rate.
  const auto now = SteadyClock::now();
  if (!_lastFrame) _lastFrame = now;
  const int fps = _runtime.clock().targetFrameRate();
  if (fps > 0) {
    auto due =
        *_lastFrame + std::chrono::duration_cast<SteadyClock::duration>(std::chrono::duration<double>(1.0 / fps));
    std::this_thread::sleep_until(due);
  }
  // Read again after the sleep so that delta covers it. At 50 fps a frame ready after 12 ms sleeps
  // until 20 ms; one ready after 30 ms does not sleep and reports about 30 ms.
  const auto after = SteadyClock::now();
  const double delta = std::chrono::duration<double>(after - *_lastFrame).count();
  _lastFrame = after;
  return delta;
}

bool FrameDriver::Step() {
  // The whole step is the runtime's, also while another driver's runtime is the current one.
  RuntimeScope scope(_runtime);
  if (_presenter->realTime() && !_lastFrame) _lastFrame = std::chrono::steady_clock::now();
  if (!_presenter->PumpEvents()) return false;
  const double delta = Pace();
  _runtime.Frame(delta);
  _presenter->Present();
  // The small tolerance absorbs rounding in the summed frame steps, which could otherwise delay
  // the shot by a frame. A result already present stops a second one.
  if (_screenshotPath && !_screenshotResult && _runtime.clock().time() + 1e-9 >= _screenshotAt) {
    _screenshotResult = _presenter->Screenshot(*_screenshotPath);
    if (!*_screenshotResult)
      Log::Error("Cannot write the screenshot " + *_screenshotPath + " (no window to read from)");
  }
  return true;
}

bool FrameDriver::RunWhile(const std::function<bool()>& keepGoing, double maximumSeconds) {
  using SteadyClock = std::chrono::steady_clock;
  const auto deadline = SteadyClock::now() + std::chrono::duration_cast<SteadyClock::duration>(
                                                 std::chrono::duration<double>(maximumSeconds));
  while (keepGoing()) {
    if (SteadyClock::now() >= deadline) return false;
    // With the window closed no more frames can run, so the condition is asked one last time.
    if (!Step()) return !keepGoing();
  }
  return true;
}

void FrameDriver::ScheduleScreenshot(std::string path, double atGameTime) {
  _screenshotPath = std::move(path);
  _screenshotAt = atGameTime;
  _screenshotResult.reset();
}

}  // namespace Engine
