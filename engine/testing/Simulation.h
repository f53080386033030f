#pragma once
// A headless game for tests, benchmarks and the bot: fixed frame step, scripted input, a temporary
// data folder and captured log lines, all its runtime's own, so that simulations side by side in one
// process (their frames interleaved) never see each other's files or lines. Linked only into tests,
// benchmarks and the bot.

#include <cstdint>
#include <deque>
#include <filesystem>
#include <functional>
#include <glm/glm.hpp>
#include <memory>
#include <optional>

#include "engine/app/FrameDriver.h"
#include "engine/core/Runtime.h"
#include "engine/input/Input.h"
#include "engine/log/Log.h"

namespace Engine {
class TempFolder;
}

namespace Engine::Testing {

struct SimulationOptions {
  /// Seconds per frame; the default is 60 frames per second.
  double frameStep = 1.0 / 60.0;
  int screenWidth = 1080;
  int screenHeight = 1920;
  float screenDpi = 440.0f;
  /// The application's "is playing" flag (off for designer-preview tests).
  bool playing = true;
  /// The runtime's persistent data folder, kept at the end (a test that restarts the game on it).
  std::optional<std::filesystem::path> dataFolder;
  /// Without `dataFolder`: make and use a fresh temporary data folder (removed at the end); off,
  /// the runtime uses the default folder.
  bool tempDataFolder = true;
  /// Seeds the game's random numbers, so that every simulation repeats.
  std::uint64_t seed = 1;
};

class Simulation {
 public:
  explicit Simulation(SimulationOptions options = {});
  ~Simulation();
  Simulation(const Simulation&) = delete;
  Simulation& operator=(const Simulation&) = delete;

  Runtime& runtime() { return *_runtime; }
  FrameDriver& driver() { return *_driver; }
  Scene& scene() { return _runtime->scene(); }
  /// This simulation's input (also while another simulation's runtime is current).
  InputState& input() { return _runtime->Service<InputState>(); }
  /// Every log line of this simulation's runtime since it started, with its raw colour markup (a
  /// sink on the runtime's log, which also keeps the sinks the thread's own log had when the
  /// simulation was made; verbose lines included).
  const CaptureSink& log() const { return *_log; }
  void ClearLog() { _log->lines.clear(); }
  /// The data folder the options gave or made (empty when the runtime uses the default).
  const std::filesystem::path& dataFolder() const { return _dataFolder; }
  double frameStep() const { return _options.frameStep; }

  /// Runs one frame through the frame driver (its input pump applies the next scripted step).
  void Step();
  void RunFrames(int frames);
  /// Runs whole frames until `seconds` of game time have passed.
  void RunSeconds(double seconds);
  /// Runs until `done` answers true (checked after each frame) or `maxFrames` have run; returns
  /// whether `done` held.
  bool RunUntil(const std::function<bool()>& done, int maxFrames);

  // Scripted input, played one step per frame after what is already queued.
  /// Press and release at `position` (two frames).
  void Tap(glm::vec2 position);
  /// Press at `from`, move in a straight line over `frames` frames, release at `to`.
  void Drag(glm::vec2 from, glm::vec2 to, int frames);
  /// Press, hold for `frames` frames, release.
  void PressKey(KeyCode key, int frames = 1);
  /// Adds a custom step: `action` runs on the input just before one frame.
  void QueueInput(std::function<void(InputState&)> action);
  bool inputQueued() const { return !_script.empty(); }

  /// While true (the default), game time does not run ahead of wall time while an HTTP transfer is
  /// in flight: a frame waits for the answer, at most its step of wall time. Tests of time-outs
  /// against a server that never answers turn it off.
  void SetRealTimeBound(bool bounded) { _driver->SetRealTimeBound(bounded); }

 private:
  class ScriptedInput;

  SimulationOptions _options;
  std::unique_ptr<Runtime> _runtime;
  std::shared_ptr<CaptureSink> _log;
  std::unique_ptr<TempFolder> _tempFolder;
  std::filesystem::path _dataFolder;
  std::deque<std::function<void(InputState&)>> _script;
  std::unique_ptr<FrameDriver> _driver;
};

}  // namespace Engine::Testing
