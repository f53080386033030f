#include "game/app/InputReplay.h"

#include <algorithm>
#include <chrono>
#include <optional>
#include <thread>

#include "engine/input/InputState.h"

InputRecorder::InputRecorder(Engine::Runtime& runtime, RecordingWriter* writer) : _runtime(runtime), _writer(writer) {
  _snapshot = runtime.Service<Engine::InputState>().OnSnapshot([this](Engine::InputState& input) {
    RecordedFrame frame;
    frame.delta = _runtime.clock().unscaledDeltaTime();
    const Engine::ScreenState& screen = _runtime.screen();
    frame.screenWidth = screen.width;
    frame.screenHeight = screen.height;
    frame.screenDpi = screen.dpi;
    frame.input = input.frame();
    if (_writer)
      _writer->Add(frame);
    else
      frames.push_back(std::move(frame));
  });
}

// The presenter of a replay: the inner presenter's events are still pumped (a window can be closed)
// and it still draws, but each frame lasts what the recording says; in a window the frames are
// spaced by their recorded lengths, headless they run at once.
class InputPlayback::Pacing : public Engine::Presenter {
 public:
  Pacing(InputPlayback& playback, std::unique_ptr<Engine::Presenter> inner, Engine::FrameDriver& driver)
      : _playback(playback), _inner(std::move(inner)), _driver(driver) {}
  bool PumpEvents() override {
    const bool open = _inner->PumpEvents();
    if (_playback.done()) return open;
    const double delta = _playback._frames[_playback._next].delta;
    _driver.SetFrameStep(delta);
    if (_inner->realTime()) {
      using Clock = std::chrono::steady_clock;
      const auto now = Clock::now();
      if (!_last) _last = now;
      // A recorded stall (the window dragged, the machine asleep) is no wait now: the window would
      // not answer. It waits at most the game's longest frame.
      const double wait = std::min(delta, _playback._runtime.clock().maximumDeltaTime());
      _last = *_last + std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(wait));
      if (*_last > now)
        std::this_thread::sleep_until(*_last);
      else
        _last = now;  // running behind: no burst to catch up
    }
    return open;
  }
  void Render(Engine::Runtime& runtime) override { _inner->Render(runtime); }
  void Present() override { _inner->Present(); }
  bool Screenshot(const std::string& path) override { return _inner->Screenshot(path); }
  bool realTime() const override { return false; }

 private:
  InputPlayback& _playback;
  std::unique_ptr<Engine::Presenter> _inner;
  Engine::FrameDriver& _driver;
  std::optional<std::chrono::steady_clock::time_point> _last;
};

InputPlayback::InputPlayback(Engine::Runtime& runtime, std::vector<RecordedFrame> frames)
    : _runtime(runtime), _frames(std::move(frames)) {
  _snapshot = runtime.Service<Engine::InputState>().OnSnapshot([this](Engine::InputState& input) {
    if (done()) return;
    const RecordedFrame& frame = _frames[_next++];
    input.ReplaceFrame(frame.input);
    Engine::ScreenState& screen = _runtime.screen();
    screen.width = frame.screenWidth;
    screen.height = frame.screenHeight;
    screen.dpi = frame.screenDpi;
  });
}

InputPlayback::~InputPlayback() = default;

std::unique_ptr<Engine::Presenter> InputPlayback::Pace(std::unique_ptr<Engine::Presenter> inner,
                                                       Engine::FrameDriver& driver) {
  if (!inner) inner = std::make_unique<Engine::Presenter>();
  return std::make_unique<Pacing>(*this, std::move(inner), driver);
}
