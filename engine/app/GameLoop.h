#pragma once
// The frame loop an app runs: sets up the runtime from the shared options, runs frames through
// its frame driver until a stop condition, and ends with a one-line summary.

#include <cstdint>
#include <functional>
#include <memory>

#include "engine/app/FrameDriver.h"
#include "engine/app/Presenter.h"
#include "engine/core/Runtime.h"
#include "engine/options/AppOptions.h"

namespace Engine {

struct LoopResult {
  std::uint64_t frames = 0;
  double gameSeconds = 0;
  double wallSeconds = 0;
  int exitCode = 0;
};

class GameLoop {
 public:
  /// Prepares the runtime: data folder from --data-dir, seed from --seed, "is playing" on; the
  /// runtime is current from here on (builders may run before Run).
  explicit GameLoop(const AppOptions& options);
  ~GameLoop();

  Runtime& runtime() { return *_runtime; }
  FrameDriver& driver() { return *_driver; }
  const AppOptions& options() const { return _options; }
  void SetPresenter(std::unique_ptr<Presenter> presenter) { _driver->SetPresenter(std::move(presenter)); }
  /// Seconds per frame of a headless run (default 1/60).
  void SetFrameStep(double seconds) { _driver->SetFrameStep(seconds); }
  /// Extra stop condition checked after each frame (the game stops after --levels levels).
  void SetStopCondition(std::function<bool()> done) { _done = std::move(done); }

  /// Runs until --seconds of game time, the stop condition, a quit request, an interrupt (SIGINT,
  /// SIGTERM) or a closed window; takes the --screenshot at --at. Quit listeners run before it
  /// returns.
  LoopResult Run();

 private:
  AppOptions _options;
  std::unique_ptr<Runtime> _runtime;
  std::unique_ptr<FrameDriver> _driver;
  std::function<bool()> _done;
};

}  // namespace Engine
