#pragma once
// The frame loop an app runs: sets up the runtime from the shared options, runs frames until a stop
// condition, and ends with a one-line summary.

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "engine/core/Pacer.h"
#include "engine/core/Runtime.h"
#include "engine/options/AppOptions.h"

namespace Engine {

/// Draws frames for a loop; the null presenter (headless) draws nothing.
class Presenter {
 public:
  virtual ~Presenter() = default;
  /// Reads window events into the input; false when the window was closed.
  virtual bool PumpEvents() { return true; }
  /// Draws the current scene.
  virtual void Present(Runtime&) {}
  /// Writes what the window shows to a PNG file; false when it cannot.
  virtual bool Screenshot(const std::string& /*path*/) { return false; }
  /// True when frames follow the wall clock (a window); false for fixed-step headless runs.
  virtual bool realTime() const { return false; }
};

struct LoopResult {
  std::uint64_t frames = 0;
  double gameSeconds = 0;
  double wallSeconds = 0;
  int exitCode = 0;
};

class GameLoop {
 public:
  /// Prepares the runtime: data folder from --data-dir, seed from --seed, "is playing" on.
  explicit GameLoop(const AppOptions& options);
  ~GameLoop();

  Runtime& runtime() { return *_runtime; }
  const AppOptions& options() const { return _options; }
  void SetPresenter(std::unique_ptr<Presenter> presenter) { _presenter = std::move(presenter); }
  /// Seconds per frame of a headless run (default 1/60).
  void SetFrameStep(double seconds) { _frameStep = seconds; }
  /// Extra stop condition checked after each frame (the game stops after --levels levels).
  void SetStopCondition(std::function<bool()> done) { _done = std::move(done); }

  /// Runs until --seconds of game time, the stop condition, a quit request or a closed window;
  /// takes the --screenshot at --at. Quit listeners run before it returns.
  LoopResult Run();

 private:
  AppOptions _options;
  std::unique_ptr<Runtime> _runtime;
  std::unique_ptr<Presenter> _presenter;
  std::function<bool()> _done;
  double _frameStep = 1.0 / 60.0;
  Pacer _pacer;
};

}  // namespace Engine
