#pragma once
// The one place frames are run. A frame driver owns a runtime's frames: it makes the runtime
// current for its whole life (a RuntimeScope) and each Step does, in this order:
//   pump input (the presenter's events or script) → pace → Runtime::Frame (whose render phase
//   draws through the presenter) → present → screenshot, when one is due.
// Pacing: a presenter that follows the wall clock (a window) gets frames as long as the wall time
// they took (at most the target frame rate); otherwise (headless) frames of a fixed step run as
// fast as possible, except that while the runtime holds real time (a transfer in flight) game time
// never runs ahead of wall time.

#include <chrono>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "engine/app/Presenter.h"
#include "engine/core/Connection.h"
#include "engine/core/Pacer.h"
#include "engine/core/RuntimeScope.h"

namespace Engine {

class Runtime;

class FrameDriver {
 public:
  /// Drives `runtime` (which must outlive the driver) with `presenter`, `frameStep` seconds per
  /// headless frame. Makes the runtime current until the driver is destroyed.
  FrameDriver(Runtime& runtime, std::unique_ptr<Presenter> presenter, double frameStep = 1.0 / 60.0);
  ~FrameDriver();
  FrameDriver(const FrameDriver&) = delete;
  FrameDriver& operator=(const FrameDriver&) = delete;

  Runtime& runtime() const { return _runtime; }
  Presenter& presenter() const { return *_presenter; }
  void SetPresenter(std::unique_ptr<Presenter> presenter);
  double frameStep() const { return _frameStep; }
  void SetFrameStep(double seconds) { _frameStep = seconds; }

  /// Runs one frame; false (and no frame) when the presenter's window was closed.
  bool Step();
  /// Runs frames while `keepGoing` answers true (asked before each), for at most `maximumSeconds`
  /// of wall time; true when `keepGoing` turned false. Used to finish work at quit.
  bool RunWhile(const std::function<bool()>& keepGoing, double maximumSeconds);

  /// Takes a screenshot to `path` after the first frame that reaches `atGameTime`.
  void ScheduleScreenshot(std::string path, double atGameTime);
  /// Whether the scheduled screenshot was taken (and written), once it was due.
  std::optional<bool> screenshotResult() const { return _screenshotResult; }

  /// While true (the default), headless frames keep game time from running ahead of wall time
  /// while a transfer is in flight. Tests of time-outs against a silent server turn it off.
  void SetRealTimeBound(bool bounded) { _pacer.SetBounded(bounded); }

 private:
  double Pace();

  Runtime& _runtime;
  RuntimeScope _scope;
  std::unique_ptr<Presenter> _presenter;
  ScopedConnection _render;
  double _frameStep;
  Pacer _pacer;
  std::optional<std::chrono::steady_clock::time_point> _lastFrame;
  std::optional<std::string> _screenshotPath;
  double _screenshotAt = 0;
  std::optional<bool> _screenshotResult;
};

}  // namespace Engine
