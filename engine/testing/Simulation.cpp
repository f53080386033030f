#include "engine/testing/Simulation.h"

#include <string>

#include "engine/core/Application.h"
#include "engine/files/Files.h"
#include "engine/files/TempFolder.h"

namespace Engine::Testing {

Simulation::Simulation(SimulationOptions options)
    : _options(options), _log(std::make_shared<CaptureSink>()), _previousLevel(Log::MinimumLevel()) {
  _logScope = std::make_unique<ScopedLogSink>(_log);
  Log::SetMinimumLevel(LogLevel::Verbose);
  Application::SetFatalHandler([](const std::string& message) { throw FatalError(message); });
  if (_options.tempDataFolder) {
    _previousDataFolder = Files::PersistentDataPath();
    _tempFolder = std::make_unique<TempFolder>("monster-run-sim");
    _dataFolder = _tempFolder->Path();
    Files::SetPersistentDataPath(_dataFolder);
  }
  _runtime = std::make_unique<Runtime>();
  _runtime->isPlaying = _options.playing;
  Screen::Set(_options.screenWidth, _options.screenHeight, _options.screenDpi);
  Input::State();
}

Simulation::~Simulation() {
  _runtime.reset();
  Application::SetFatalHandler(nullptr);
  if (_options.tempDataFolder) {
    _tempFolder.reset();
    Files::SetPersistentDataPath(_previousDataFolder);
  }
  Log::SetMinimumLevel(_previousLevel);
}

void Simulation::Step() {
  if (!_script.empty()) {
    auto action = std::move(_script.front());
    _script.pop_front();
    action(Input::State());
  }
  _pacer.BeforeFrame(*_runtime, _options.frameStep);
  _runtime->Frame(_options.frameStep);
}

void Simulation::RunFrames(int frames) {
  for (int i = 0; i < frames; ++i) Step();
}

void Simulation::RunSeconds(double seconds) {
  const double end = _runtime->clock().time() + seconds - 1e-9;
  while (_runtime->clock().time() < end) Step();
}

bool Simulation::RunUntil(const std::function<bool()>& done, int maxFrames) {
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
  for (int i = 1; i < frames; ++i) QueueInput([](InputState&) {});
  QueueInput([key](InputState& in) { in.KeyReleased(key); });
}

}  // namespace Engine::Testing
