#pragma once
// A run's input taken from the devices as it is played (--record) and given back in their place
// (--replay), frame for frame.

#include <cstddef>
#include <memory>
#include <vector>

#include "engine/app/FrameDriver.h"
#include "engine/app/Presenter.h"
#include "engine/core/Runtime.h"
#include "game/app/Recording.h"

/// Keeps every frame of a runtime's input, screen and length while it lives (--record): in
/// `frames`, or, given a writer, in its file.
class InputRecorder {
 public:
  explicit InputRecorder(Engine::Runtime& runtime, RecordingWriter* writer = nullptr);
  InputRecorder(const InputRecorder&) = delete;
  InputRecorder& operator=(const InputRecorder&) = delete;
  std::vector<RecordedFrame> frames;

 private:
  Engine::Runtime& _runtime;
  RecordingWriter* _writer;
  Engine::ScopedConnection _snapshot;
};
/// Plays recorded frames in place of the devices (--replay): each frame's input and screen as the
/// game reads them, and, through the presenter Pace wraps, each frame's length.
class InputPlayback {
 public:
  InputPlayback(Engine::Runtime& runtime, std::vector<RecordedFrame> frames);
  ~InputPlayback();
  InputPlayback(const InputPlayback&) = delete;
  InputPlayback& operator=(const InputPlayback&) = delete;
  /// The presenter to drive the replay with: `inner` (a window, or null for headless) pumps its events
  /// and draws, the frames last what the recording says (in a window, also on the wall clock).
  std::unique_ptr<Engine::Presenter> Pace(std::unique_ptr<Engine::Presenter> inner, Engine::FrameDriver& driver);
  /// Every recorded frame has been played.
  bool done() const { return _next >= _frames.size(); }
  std::size_t played() const { return _next; }

 private:
  class Pacing;
  Engine::Runtime& _runtime;
  std::vector<RecordedFrame> _frames;
  std::size_t _next = 0;
  Engine::ScopedConnection _snapshot;
};
