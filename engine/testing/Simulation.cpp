/*
 * Builds a self-contained headless game and advances it frame by frame. Input actions wait in one
 * queue, and the presenter handed to the frame driver takes one from it per pump, so Tap, Drag and
 * PressKey only append closures that act once frames run. The run helpers all advance through
 * Step. The constructor makes the runtime before the driver, whose scope makes it current for the
 * settings that follow.
 */
#include "engine/testing/Simulation.h"

#include <string>

#include "engine/core/Application.h"
#include "engine/files/Files.h"
#include "engine/files/TempFolder.h"
#include "engine/random/Random.h"

namespace Engine::Testing {

// The simulation's presenter: headless, its events the scripted input.
class Simulation::ScriptedInput : public Presenter {
 public:
  explicit ScriptedInput(Simulation& simulation) : _simulation(simulation) {}
  bool PumpEvents() override {
    auto& script = _simulation._script;
    if (!script.empty()) {
      // Taken off the queue before it runs, so an action may itself queue further steps.
      auto action = std::move(script.front());
      script.pop_front();
      action(_simulation.input());
    }
    return true;
  }

 private:
  Simulation& _simulation;
};

Simulation::Simulation(SimulationOptions options) : _options(options), _log(std::make_shared<CaptureSink>()) {
  // A given folder wins over a temporary one and is not removed here. With neither, the path stays
  // empty and the persistent data path is not set below.
  if (_options.dataFolder) {
    _dataFolder = *_options.dataFolder;
  } else if (_options.tempDataFolder) {
    _tempFolder = std::make_unique<TempFolder>("monster-run-sim");
    _dataFolder = _tempFolder->Path();
  }
  _runtime = std::make_unique<Runtime>();
  _runtime->isPlaying = _options.playing;
  _runtime->SetFatalHandler([](const std::string& message) { throw FatalError(message); });
  // From here on the runtime is current (the driver's scope): what follows is set on it alone.
  _driver = std::make_unique<FrameDriver>(*_runtime, std::make_unique<ScriptedInput>(*this), _options.frameStep);
  RuntimeLog& log = _runtime->Service<RuntimeLog>();
  log.Add(_log);
  log.SetMinimumLevel(LogLevel::Verbose);
  if (!_dataFolder.empty()) Files::SetPersistentDataPath(_dataFolder);
  Random::InitState(_options.seed);
  Screen::Set(_options.screenWidth, _options.screenHeight, _options.screenDpi);
  input();
}

Simulation::~Simulation() {
  // The driver's scope ends first: the runtime makes itself current while it tears down.
  _driver.reset();
  _runtime.reset();
  // The folder outlives the runtime, whose teardown may still write into it.
  _tempFolder.reset();
}

void Simulation::Step() { _driver->Step(); }

void Simulation::RunFrames(int frames) {
  for (int i = 0; i < frames; ++i) Step();
}

void Simulation::RunSeconds(double seconds) {
  // The 1e-9 absorbs rounding in the summed clock: with 1/60 s gained per frame, one second ends
  // after 60 frames even if the sum lands a hair short.
  const double end = _runtime->clock().time() + seconds - 1e-9;
  while (_runtime->clock().time() < end) Step();
}

bool Simulation::RunUntil(const std::function<bool()>& done, int maxFrames) {
  // At least one frame runs even if the condition already holds; a limit of 0 or less returns
  // false without asking.
  for (int i = 0; i < maxFrames; ++i) {
    Step();
    if (done()) return true;
  }
  return false;
}

void Simulation::QueueInput(std::function<void(InputState&)> action) { _script.push_back(std::move(action)); }

void Simulation::Tap(glm::vec2 position) {
  QueueInput([position](InputState& in) { in.PointerPressed(position); });
  QueueInput([position](InputState& in) { in.PointerReleased(position); });
}

void Simulation::Drag(glm::vec2 from, glm::vec2 to, int frames) {
  // At least one move, so the pointer reaches `to` before the release. Four frames from x = 0 to
  // 100 queue moves to 25, 50, 75 and 100.
  frames = std::max(frames, 1);
  QueueInput([from](InputState& in) { in.PointerPressed(from); });
  for (int i = 1; i <= frames; ++i) {
    glm::vec2 p = from + (to - from) * (static_cast<float>(i) / static_cast<float>(frames));
    QueueInput([p](InputState& in) { in.PointerMoved(p); });
  }
  QueueInput([to](InputState& in) { in.PointerReleased(to); });
}

void Simulation::PressKey(KeyCode key, int frames) {
  QueueInput([key](InputState& in) { in.KeyPressed(key); });
  // Empty steps use up frames while the key stays down: for 3 frames the queue gets a press, two
  // blanks and a release.
  for (int i = 1; i < frames; ++i) QueueInput([](InputState&) {});
  QueueInput([key](InputState& in) { in.KeyReleased(key); });
}

}  // namespace Engine::Testing
